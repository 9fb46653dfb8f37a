#pragma once
// Ends an attack that touches the arena's fall volume, the object named "DeathZone" (the name,
// not the tag). Online only the attack's owner removes it, through the network.
#include "engine/core/Component.h"

namespace vantor {

class DestroyByDeathZone : public engine::Component {
 public:
  static constexpr const char* kDeathZoneName = "DeathZone";

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
