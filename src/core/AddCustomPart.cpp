/*
 * Dresses a rigged object in an extra skinned part by making the copy's mesh follow a skeleton
 * that is already there. `spawnedMesh` links the two actions: AddPart stores the mesh it made, and
 * RemovePart finds what to destroy through it.
 */
#include "core/AddCustomPart.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AddCustomPart::AddPart() {
  if (!newPart) {
    engine::Log::Warning("AddCustomPart: no part to add");
    return;
  }
  engine::Object* part = engine::Instantiate(newPart, &transform());
  if (!part) return;
  auto* mesh = part->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (!mesh) {
    engine::Log::Warning("AddCustomPart: the part " + newPart->resourcePath() + " has no skinned mesh");
    // The copy already hangs under this object, so it has to be destroyed before giving up.
    runtime().Destroy(part);
    return;
  }
  // Without `original` the copy keeps the bones of its own template.
  if (original) {
    mesh->bones = original->bones;
    mesh->rootBone = original->rootBone;
  }
  spawnedMesh = mesh;
  engine::Log::Info("Part Added");
}

void AddCustomPart::RemovePart() {
  if (spawnedMesh) runtime().Destroy(&spawnedMesh->object());
  engine::Log::Info("Part Removed");
}

void AddCustomPart::OnFrame() {
  if (engine::Input::GetKeyUp(engine::KeyCode::J)) AddPart();
  if (engine::Input::GetKeyUp(engine::KeyCode::K)) RemovePart();
}

ENGINE_REFLECT(AddCustomPart) {
  Field("newPart", &AddCustomPart::newPart);
  Field("original", &AddCustomPart::original);
  Field("spawnedMesh", &AddCustomPart::spawnedMesh);
  Method("AddPart", &AddCustomPart::AddPart);
  Method("RemovePart", &AddCustomPart::RemovePart);
}

}  // namespace vantor
