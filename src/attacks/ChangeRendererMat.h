#pragma once
// Paints an attack's particles with its owner's colour material and hands that material on to
// whatever the attack spawns. Offline the fighter's spawner sets `newMat` and calls ChangeColor
// with the new attack; online each copy takes the material of its owner fighter's spawner on its
// first frame.
//
// ChangeColor(obj): nothing without `newMat`; otherwise `obj`'s own ChangeRendererMat (if any)
// takes `newMat`, and every particle renderer on `obj` and below it whose object is not tagged
// "UnColor" takes it as its material and its trail material.
#include "engine/core/Component.h"
#include "engine/effects/Material.h"

namespace vantor {

class ChangeRendererMat : public engine::Component {
 public:
  static constexpr const char* kKeepColourTag = "UnColor";

  engine::MaterialRef newMat;

  void ChangeColor(engine::Object& obj);
  void ChangeColorOnline();

  void OnFirstFrame() override;
};

}  // namespace vantor
