#include "core/DesktopInputs.h"

#include <algorithm>

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/MobileInputs.h"
#include "engine/core/Time.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

bool DesktopInputs::CountdownPassed() {
  auto* registry = BattleSceneSingleton::i.get();
  Counter* counter = registry ? registry->counter.get() : nullptr;
  // The countdown object is removed one step after "GO!" (and a spectator has none).
  return !counter || counter->value < 0.f;
}

bool DesktopInputs::Moving() const {
  return engine::Input::GetAxis(horizontal) != 0.f || engine::Input::GetAxis(vertical) != 0.f;
}

bool DesktopInputs::DrivesAnAxis(engine::KeyCode key) const {
  for (const std::string* axis : {&horizontal, &vertical, &fire, &jump, &Special})
    if (const engine::AxisBinding* binding = engine::FindAxis(*axis)) {
      for (engine::KeyCode k : binding->positive)
        if (k == key) return true;
      for (engine::KeyCode k : binding->negative)
        if (k == key) return true;
    }
  return false;
}

void DesktopInputs::OnCreated() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
}

void DesktopInputs::Move(float x, float z) {
  anim->SetFloat(FighterParam::kHorizontal, x);
  anim->SetFloat(FighterParam::kVertical, z);
  MobileInputs::Walk(object(), *anim, anim->GetFloat(FighterParam::kHorizontal), anim->GetFloat(FighterParam::kVertical),
                     speed, engine::Time::deltaTime());
}

void DesktopInputs::SetAttack(float a) {
  if (a != 1.f)
    anim->SetBool(FighterParam::kAttack, false);
  else if (CountdownPassed())
    anim->SetBool(FighterParam::kAttack, true);
}

void DesktopInputs::Actions(float x, float z, float a, float j, float s) {
  if (!anim) return;
  // Another client may call this: its stick stays within the stick's range.
  x = std::clamp(x, -1.f, 1.f);
  z = std::clamp(z, -1.f, 1.f);
  Move(x, z);
  SetAttack(a);
  if (s == 1.f && GameController::i) GameController::i->Special();
  anim->SetBool(FighterParam::kJump, j == 1.f);
}

void DesktopInputs::OnFrame() {
  if (mp::Active().IsSpectator()) return;
  GameController* controller = GameController::i.get();
  if (controller && controller->OpponentCharacter && controller->OpponentCharacter->layer == object().layer)
    return;
  // Escape does what the HUD's pause button does: pause, or resume when paused.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && controller) controller->pauseGame();
  if (engine::Input::GetKeyUp(engine::KeyCode::J) && controller && !DrivesAnAxis(engine::KeyCode::J))
    controller->Special();
  if (engine::Input::GetKeyUp(engine::KeyCode::K) && anim && !DrivesAnAxis(engine::KeyCode::K)) anim->Play("Taunt2");
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  if (!anim) return;
  const float x = engine::Input::GetAxis(horizontal), z = engine::Input::GetAxis(vertical);
  const float a = engine::Input::GetAxis(fire), j = engine::Input::GetAxis(jump), s = engine::Input::GetAxis(Special);
  // Actions, a part at a time: the stick, the attack and the B button are each written while in
  // use and on the frame they come to rest; in between the on-screen controls have them.
  const bool moving = x != 0.f || z != 0.f, attacking = a != 0.f, jumping = j != 0.f;
  if (moving || wasMoving_) Move(x, z);
  if (attacking || wasAttacking_) SetAttack(a);
  if (s == 1.f && controller) controller->Special();
  if (jumping || wasJumping_) anim->SetBool(FighterParam::kJump, j == 1.f);
  wasMoving_ = moving;
  wasAttacking_ = attacking;
  wasJumping_ = jumping;
}

ENGINE_REFLECT(DesktopInputs) {
  RemoteMethod("Actions", &DesktopInputs::Actions);
  Field("speed", &DesktopInputs::speed);
  Field("anim", &DesktopInputs::anim);
  Field("horizontal", &DesktopInputs::horizontal);
  Field("vertical", &DesktopInputs::vertical);
  Field("fire", &DesktopInputs::fire);
  Field("jump", &DesktopInputs::jump);
  Field("Special", &DesktopInputs::Special);
}

}  // namespace vantor
