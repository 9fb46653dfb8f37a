/*
 * Boosts and redirects an attack that comes near a trap of its own side. OnFrame leads to
 * CheckIfTrapNear, which for a trap in range creates the effect, turns the attack, powers it and
 * tells the other clients. Two flags steer this: `directionChanged` is a pause that a delayed
 * RestoreDirectionChanged ends, and `powered` lets the boost through a single time. Remote clients
 * enter by ShowOnlineFX, which repeats the boost and the effect but not the turn.
 */
#include "attacks/TrapPowerUp.h"

#include <algorithm>

#include "attacks/AttacksManager.h"
#include "attacks/XMove.h"
#include "core/Description.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Sides.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void TrapPowerUp::OnFirstFrame() {
  // Set here without any turn, only to hold the trap test back until `startDelay` has passed.
  directionChanged = true;
  Invoke("RestoreDirectionChanged", startDelay);
}

void TrapPowerUp::OnFrame() {
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  if (directionChanged) return;
  CheckIfTrapNear();
}

void TrapPowerUp::CheckIfTrapNear() {
  AttacksManager* attacks = AttacksManager::i.get();
  if (!attacks) return;
  const AttacksManager::AttackList& own = attacks->ListOfAttackLayer(object().layer);
  for (size_t n = 0; n < own.size(); ++n) {
    engine::Object* other = own[n].get();
    if (!other || other == &object() || other->destroyPending()) continue;
    const auto* description = other->GetComponent<Description>();
    if (!description || description->effect != kTrapEffect) continue;
    // The limit is strict: at the default of 4, a trap at 3.9 counts and one at exactly 4 does
    // not. The negated form also skips a distance that is not a number.
    if (!(engine::Vector3::Distance(other->transform().position(), transform().position()) < limitDistance)) continue;
    if (TrapFX) engine::Instantiate(TrapFX, transform().position(), transform().rotation());
    // The pause this sets holds back later frames only; the loop goes on, so a second trap in
    // range brings another effect, turn and message, though no second boost.
    ChangeDirection();
    PowerUpAttack();
    if (GameController::OnlineBattle()) mp::Active().Send(*this, mp::Target::Others, "ShowOnlineFX");
  }
}

void TrapPowerUp::ChangeDirection() {
  engine::Object* target = nullptr;
  if (object().layer == kHostLayer) {
    if (GuestPlayer::guestPlayer) target = &GuestPlayer::guestPlayer->object();
  } else if (HostPlayer::hostPlayer) {
    target = &HostPlayer::hostPlayer->object();
  }
  if (target) {
    transform().LookAt(target->transform());
    // LookAt can pitch the attack toward a higher or lower target; keeping just the yaw holds its
    // course level.
    transform().SetEulerAngles({0.f, transform().eulerAngles().y, 0.f});
  }
  // The pause starts even when no target was found and the heading is unchanged.
  directionChanged = true;
  Invoke("RestoreDirectionChanged", reboundDelay);
}

void TrapPowerUp::PowerUpAttack() {
  if (powered) return;
  // Damage 1 becomes 2, 2.5 becomes 3, and 4 stays 4, because the outer max overrides the cap
  // there. Defense has no cap.
  if (auto* description = GetComponent<Description>()) {
    // Capped at 3 from below only: an attack already stronger keeps its strength.
    description->Damage = std::max(description->Damage, std::min(description->Damage + 1.f, kMaxDamage));
    description->Defense += 1.f;
  }
  if (ScaleObject) ScaleObject->transform().SetLocalScale(ScaleObject->transform().localScale() * kScaleUp);
  if (powerUpFX) powerUpFX->SetActive(true);
  if (Jump) {
    // Attacks without a jump mover only take the trigger.
    for (jumpSimulator* jump : object().GetComponents<jumpSimulator>()) jump->SetEnabled(true);
    if (animator) animator->SetTrigger(FighterParam::kJump);
  }
  powered = true;
}

void TrapPowerUp::ShowOnlineFX() {
  PowerUpAttack();
  if (TrapFX) engine::Instantiate(TrapFX, transform().position(), transform().rotation());
}

ENGINE_REFLECT(TrapPowerUp) {
  Field("limitDistance", &TrapPowerUp::limitDistance);
  Field("powerUpFX", &TrapPowerUp::powerUpFX);
  Field("TrapFX", &TrapPowerUp::TrapFX);
  Field("powered", &TrapPowerUp::powered);
  Field("directionChanged", &TrapPowerUp::directionChanged);
  Field("startDelay", &TrapPowerUp::startDelay);
  Field("reboundDelay", &TrapPowerUp::reboundDelay);
  Field("ScaleObject", &TrapPowerUp::ScaleObject);
  Field("Jump", &TrapPowerUp::Jump);
  Field("animator", &TrapPowerUp::animator);
  Method("CheckIfTrapNear", &TrapPowerUp::CheckIfTrapNear);
  Method("ChangeDirection", &TrapPowerUp::ChangeDirection);
  Method("PowerUpAttack", &TrapPowerUp::PowerUpAttack);
  Method("RestoreDirectionChanged", &TrapPowerUp::RestoreDirectionChanged);
  Method("ShowOnlineFX", &TrapPowerUp::ShowOnlineFX);
  RemoteMethod("ShowOnlineFX", &TrapPowerUp::ShowOnlineFX);
}

}  // namespace vantor
