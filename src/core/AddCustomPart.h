#pragma once
// An early skin-part swap on keys: releasing J adds a copy of `newPart` (a template whose root
// or a child carries a skinned mesh) under this object, bent by the bones of `original`;
// releasing K removes the last part added. Each writes "Part Added" or "Part Removed" to the
// debug log ("Part Removed" also when there was nothing to remove).
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/Renderer.h"

namespace vantor {

class AddCustomPart : public engine::Component {
 public:
  engine::TemplateRef newPart;
  engine::Ref<engine::SkinnedMeshRenderer> original;
  engine::Ref<engine::SkinnedMeshRenderer> spawnedMesh;

  void AddPart();
  // Destroys the object of `spawnedMesh`, the copy made by AddPart, when there is one.
  void RemovePart();

  void OnFrame() override;
};

}  // namespace vantor
