/*
 * Walks the local player's fighter from the input reader's stick. OnFrame first rules out
 * spectators, fighters owned by another client and frames in which the keyboard driver is moving,
 * then eases the blend parameters, calls Walk and stores the new input. The animator's parameters
 * carry the input from one frame to the next. Walk is static and keeps no state, so another driver
 * can use the same movement rules.
 */
#include "core/MobileInputs.h"

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/DesktopInputs.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/InputReader.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
float MobileInputs::Quantise(float value) {
  if (value > kDeadZone) return 1.f;
  if (value < -kDeadZone) return -1.f;
  return 0.f;
}

void MobileInputs::Walk(engine::Object& fighter, engine::StateMachine& anim, float horizontal, float forward,
                        float speed, float deltaTime) {
  if (anim.GetBool(FighterParam::kStunned)) return;
  // The test uses the eased blend rather than the input, so the limit applies while the forward
  // animation still shows. Without both fighters there is no distance to limit.
  if (HostPlayer::hostPlayer && GuestPlayer::guestPlayer && anim.GetFloat(FighterParam::kSVertical) > 0.f) {
    const float distance = engine::Vector3::Distance(HostPlayer::hostPlayer->transform().position(),
                                                     GuestPlayer::guestPlayer->transform().position());
    if (distance < kCloseDistance) forward = 0.f;
    if (distance < kPrisonDistance) {
      engine::Object* other = OpponentOf(fighter);
      auto* otherAnim = other ? other->GetComponent<engine::StateMachine>() : nullptr;
      if (otherAnim && otherAnim->GetCurrentStateInfo(0).IsName("PrisonFree")) forward = 0.f;
    }
  }
  engine::Transform& t = fighter.transform();
  // Normalising keeps diagonals from being faster: inputs 1 and 1 become about 0.71 each, and at
  // speed 7 a frame of 0.02 s moves 0.14 units either way.
  const engine::Vector3 direction = (t.right() * horizontal + t.forward() * forward).normalized();
  t.SetPosition(t.position() + direction * speed * deltaTime);
}

void MobileInputs::OnCreated() {
  // An animator assigned by content is kept.
  if (!anim) anim = GetComponent<engine::StateMachine>();
}

void MobileInputs::OnFrame() {
  if (mp::Active().IsSpectator()) return;
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  auto* registry = BattleSceneSingleton::i.get();
  InputReader* reader = registry ? registry->inputReader.get() : nullptr;
  if (!anim || !reader) return;
  // While the keyboard or pad walks the fighter, its driver has the walk and the direction.
  if (auto* keys = GetComponent<DesktopInputs>(); keys && keys->enabled() && keys->Moving()) return;
  const float dt = engine::Time::deltaTime();
  const float h = Quantise(reader->inputSet.x);
  const float v = Quantise(reader->inputSet.y);
  anim->SetFloat(FighterParam::kSHorizontal, h, kBlendDampTime, dt);
  anim->SetFloat(FighterParam::kSVertical, v, kBlendDampTime, dt);
  // Must run before the two writes below, which replace the stored input it reads, and after the
  // easing above, whose fresh forward blend Walk tests.
  Walk(object(), *anim, anim->GetFloat(FighterParam::kHorizontal), anim->GetFloat(FighterParam::kVertical), speed, dt);
  anim->SetFloat(FighterParam::kHorizontal, h);
  anim->SetFloat(FighterParam::kVertical, v);
}

ENGINE_REFLECT(MobileInputs) {
  Field("anim", &MobileInputs::anim);
  Field("speed", &MobileInputs::speed);
  Field("x", &MobileInputs::x);
  Field("z", &MobileInputs::z);
}

}  // namespace vantor
