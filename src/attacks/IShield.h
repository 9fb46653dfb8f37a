#pragma once
// The element shield of a LAN fighter, driven by the fighter's shield manager: raised, lowered,
// hit and broken. Each element's shield template carries one implementation.
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace vantor {

class IShield {
 public:
  virtual ~IShield() = default;
  virtual void StartShield() = 0;
  virtual void FinishShield() = 0;
  virtual void OnHit() = 0;
  virtual void ShieldBreak() = 0;
};

// Moves `target`'s local scale from where it is to `newSize` over `duration` seconds of frame
// time, ending exactly on `newSize`.
engine::Routine ChangeShieldSize(engine::Transform& target, engine::Vector3 newSize, float duration);

}  // namespace vantor
