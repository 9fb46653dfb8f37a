#include "core/DesktopInputs.h"

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/MobileInputs.h"
#include "engine/core/Time.h"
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

void DesktopInputs::OnCreated() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
}

void DesktopInputs::Actions(float x, float z, float a, float j, float s) {
  if (!anim) return;
  anim->SetFloat(FighterParam::kHorizontal, x);
  anim->SetFloat(FighterParam::kVertical, z);
  MobileInputs::Walk(object(), *anim, anim->GetFloat(FighterParam::kHorizontal), anim->GetFloat(FighterParam::kVertical), speed,
                     engine::Time::deltaTime());
  if (a != 1.f)
    anim->SetBool(FighterParam::kAttack, false);
  else if (CountdownPassed())
    anim->SetBool(FighterParam::kAttack, true);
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
  if (engine::Input::GetKeyUp(engine::KeyCode::J) && controller) controller->Special();
  if (engine::Input::GetKeyUp(engine::KeyCode::K) && anim) anim->Play("Taunt2");
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  Actions(engine::Input::GetAxis(horizontal), engine::Input::GetAxis(vertical), engine::Input::GetAxis(fire),
          engine::Input::GetAxis(jump), engine::Input::GetAxis(Special));
}

ENGINE_REFLECT(DesktopInputs) {
  Field("speed", &DesktopInputs::speed);
  Field("anim", &DesktopInputs::anim);
  Field("horizontal", &DesktopInputs::horizontal);
  Field("vertical", &DesktopInputs::vertical);
  Field("fire", &DesktopInputs::fire);
  Field("jump", &DesktopInputs::jump);
  Field("Special", &DesktopInputs::Special);
}

}  // namespace vantor
