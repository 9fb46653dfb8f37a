#pragma once
// Chooses a LAN hit's reaction on the host, from the attack's damage, effect and flags, the
// victim's hit points and state, and the angle between the attack's and the victim's facing, and
// takes the hit points. A hit that is not blocked costs 1 to 3 hit points; a held block costs a
// quarter of the damage and plays the element's "BlockHit".
#include "engine/core/Component.h"
#include "lan/NetEnums.h"

namespace vantor {

class HitController : public engine::Component {
 public:
  // Outside (-45, 45), (40, 135) and (-135, -40): the attack comes head-on.
  static bool HeadOn(float angle) { return angle >= 135.f || angle <= -135.f; }

  NetAnimation GetHitAnimationName(engine::Object& attack, engine::Object& victim);
  static bool IsShieldBroken(int atkDamage, float impact, float angle, bool unblockeable);
  // The signed angle about up from the attack's forward direction to the victim's, -180..180.
  static float GetAngleDiference(const engine::Object& victim, const engine::Object& attack);
};

}  // namespace vantor
