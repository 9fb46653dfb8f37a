#pragma once
// Keeps one object active among several: the current object is activated on the first frame,
// and each change deactivates the current object before activating the new one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class SingleActiveManager : public engine::Component {
 public:
  engine::Ref<engine::Object> currentActiveObject;

  // Deactivates the current object, makes `newObject` current and activates it (the current
  // object itself stays active). An empty object leaves no object current.
  void ChangeCurrentActiveObject(engine::Ref<engine::Object> newObject);

  void OnFirstFrame() override;
};

}  // namespace vantor
