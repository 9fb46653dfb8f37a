#pragma once
// Enters its attack object into the registry of live attacks on its first frame, in the list of
// the layer the object has then (9: the host side, any other: the guest side), and takes it out
// again when the object is destroyed, from the list of the layer it has at that moment. Without a
// registry (the scene is closing, or a test without one) nothing happens.
#include "engine/core/Component.h"

namespace vantor {

class AddToAttackManager : public engine::Component {
 public:
  void AddAttackToList();

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
