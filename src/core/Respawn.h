#pragma once
// Puts a fallen fighter back above the arena when its fall animation ends (the animation event
// "respawn" near the end of the state "Falling"): the host side at (7, 5, 0), any other at
// (-7, 5, 0). In survival the computer's fighter is not put back but replaced by a new one
// (CreateNewChar), at most once a second (SurvivalController).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class Respawn : public engine::Component {
 public:
  static inline const engine::Vector3 kHostReturn{7.f, 5.f, 0.f};
  static inline const engine::Vector3 kGuestReturn{-7.f, 5.f, 0.f};
  static inline const engine::Vector3 kReplacementSpawn{-5.f, 2.f, -5.f};
  static constexpr const char* kReplacementEntryState = "FallingToLanding";

  // Animation event at the end of the fall.
  void respawn();
  // Survival: creates the next computer fighter in place of this one (see SurvivalController);
  // it becomes the battle's opponent.
  void CreateNewChar();
};

}  // namespace vantor
