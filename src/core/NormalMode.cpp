/*
 * Sets up a simple two-fighter battle and hands over control when the countdown ends. The first
 * frame creates the fighters and stores references to them; the physics step watches the counter
 * and then calls EnableInputs, which picks the input components from the mode flags. The button
 * methods act on the player's state machine, the time scale and the resume button.
 */
#include "core/NormalMode.h"

#include "core/DesktopInputs.h"
#include "core/FighterParams.h"
#include "core/MobileInputs.h"
#include "cpu/AI.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

// Does nothing for a null object or one without a T, so callers can pass lookups unchecked.
template <class T>
void EnableOn(engine::Object* o) {
  if (!o) return;
  if (auto* c = o->GetComponent<T>()) c->SetEnabled(true);
}

}  // namespace

void NormalMode::OnFirstFrame() {
  // Leaves player and enemy unset by this method in online mode.
  if (online) return;
  const engine::Quaternion turn = transform().rotation();
  if (playerTemplate) engine::Instantiate(playerTemplate, kPlayerSpawn, turn);
  if (enemyTemplate) engine::Instantiate(enemyTemplate, kEnemySpawn, turn);
  // Searched by tag after both creations, so fighters already placed in the scene are found even
  // when no template is set.
  player = runtime().FindWithTag(kPlayerTag);
  enemy = runtime().FindWithTag(kEnemyTag);
  if (!player) engine::Log::Warning("NormalMode: no object tagged Player");
  if (!enemy) engine::Log::Warning("NormalMode: no object tagged Enemy");
}

void NormalMode::OnPhysicsStep() {
  // A latch: a value of exactly 0 does not set it, and nothing here clears it again.
  if (counter && counter->value < 0.f) goPassed_ = true;
  // Runs on every later step, so an input component disabled elsewhere is enabled again at the
  // next step.
  if (goPassed_) EnableInputs();
}

void NormalMode::EnableInputs() {
  if (online) {
    // Looks both fighters up by tag on each step, because OnFirstFrame stores no references when
    // online.
    EnableOn<DesktopInputs>(runtime().FindWithTag(kPlayerTag));
    EnableOn<DesktopInputs>(runtime().FindWithTag(kEnemyTag));
  } else if (mobile) {
    // mobile is tested before multiplayer, so with both set the enemy still gets the AI.
    EnableOn<MobileInputs>(player.get());
    if (engine::Object* block = runtime().FindWithTag(kBlockInputsTag)) block->SetActive(false);
    EnableOn<AI>(enemy.get());
  } else {
    EnableOn<DesktopInputs>(player.get());
    if (multiplayer)
      EnableOn<DesktopInputs>(enemy.get());
    else
      EnableOn<AI>(enemy.get());
  }
}

engine::StateMachine* NormalMode::PlayerAnim() const {
  return player ? player->GetComponent<engine::StateMachine>() : nullptr;
}

void NormalMode::Attacking(bool attack) {
  if (engine::StateMachine* anim = PlayerAnim()) anim->SetBool(FighterParam::kAttack, attack);
}

void NormalMode::Jumping(bool jump) {
  if (engine::StateMachine* anim = PlayerAnim()) anim->SetBool(FighterParam::kJump, jump);
}

void NormalMode::pauseGame() {
  // An online battle keeps running behind the resume button; only a local one stops.
  if (!online) engine::Time::SetTimeScale(0.f);
  if (resumeButton) resumeButton->SetActive(true);
}

void NormalMode::ResumeGame() {
  engine::Time::SetTimeScale(kResumeTimeScale);
  if (resumeButton) resumeButton->SetActive(false);
}

void NormalMode::quitGame() { engine::Application::Quit(); }

ENGINE_REFLECT(NormalMode) {
  Field("resumeButton", &NormalMode::resumeButton);
  Field("counter", &NormalMode::counter);
  Field("playerTemplate", &NormalMode::playerTemplate);
  Field("enemyTemplate", &NormalMode::enemyTemplate);
  Field("player", &NormalMode::player);
  Field("enemy", &NormalMode::enemy);
  Field("multiplayer", &NormalMode::multiplayer);
  Field("mobile", &NormalMode::mobile);
  Field("online", &NormalMode::online);
  Method("Attacking", &NormalMode::Attacking);
  Method("Jumping", &NormalMode::Jumping);
  Method("pauseGame", &NormalMode::pauseGame);
  Method("ResumeGame", &NormalMode::ResumeGame);
  Method("quitGame", &NormalMode::quitGame);
}

}  // namespace vantor
