#include "cpu/AI.h"

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "core/HostPlayer.h"
#include "core/Score.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

std::string AI::CpuElement(std::string element) { return element == "Leaf" ? "Fire" : element; }

engine::StateMachine* AI::Machine() {
  // The members called by name may run before the component's first frame (it starts disabled).
  if (!anim) anim = GetComponent<engine::StateMachine>();
  return anim.get();
}

void AI::SetMoveset() {
  auto* description = GetComponent<Description>();
  if (!Machine() || !description || description->moveset != 1) return;
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) anim->SetInteger(p, 1);
}

void AI::OnFirstFrame() {
  Score = ::vantor::Score::score;
  anim = GetComponent<engine::StateMachine>();
  player = HostPlayer::hostPlayer ? &HostPlayer::hostPlayer->object() : nullptr;
  animPlayer = player ? player->GetComponent<engine::StateMachine>() : nullptr;
  if (player)
    if (auto* d = player->GetComponent<Description>()) playerElement = CpuElement(d->element);
  if (auto* d = GetComponent<Description>()) cpuElement = CpuElement(d->element);
  modeCpu = engine::Settings::GetInt("CpuMode", 0);
  SetMoveset();
  HardMode = engine::Settings::HasKey("Aura") && engine::Settings::HasKey("Eliot") &&
             engine::Settings::HasKey("Ren") && engine::Settings::HasKey("Rina");
  InvokeRepeating("ChangeDirection", kDirectionFirst, kDirectionPeriod);
  InvokeRepeating("NewAI", 0.f, kDecisionPeriod);
}

void AI::NewAI() {
  if (!on) return;
  // The level routines that move the fighter (walking, attacks, blocks, evasions) come with the
  // CPU's own moves; until then an active CPU stands and waits.
}

void AI::ManageAI(bool state) {
  auto* registry = BattleSceneSingleton::i.get();
  if (!registry || !registry->Opponent) return;
  AI* target = registry->Opponent->GetComponent<AI>();
  if (!target) return;
  if (state)
    target->ActivateAI();
  else
    target->DeativateAI();
}

void AI::ActivateAI() {
  on = true;
  SetMoveset();
}

void AI::DeativateAI() {
  on = false;
  if (Machine()) anim->Rebind();
  moving = false;
  blockActive = false;
  if (GameController::i) GameController::i->practiceMode = true;
}

void AI::DeactiveBlock() { blockActive = false; }

void AI::CPUAwakening() { Invoke("FinishAwakening", kAwakeningSeconds); }

void AI::FinishAwakening() {
  if (Machine()) anim->SetInteger("NumSpecials", 1);
  // The aura and the damage meter's special charge come with the elemental powers and the damage
  // meter; the animation hub's flag is cleared here.
  if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->awakening = false;
}

void AI::Special2() {
  // The damage meter's special charge (set to -100 on every call) comes with the damage meter.
  if (Special2Done) return;
  Special2Done = true;
  if (Machine()) anim->SetTrigger("Special");
}

void AI::ChangeDirection() { direction = engine::Random::Range(-1, 2); }

void AI::ChangeEasyMove() { easyMove = engine::Random::Range(1, 11); }

ENGINE_REFLECT(AI) {
  Field("direction", &AI::direction);
  Field("centerPos", &AI::centerPos);
  Field("easyMove", &AI::easyMove);
  Field("on", &AI::on);
  Field("playerElement", &AI::playerElement);
  Field("onlyJump", &AI::onlyJump);
  Field("atkType", &AI::atkType);
  Field("Active", &AI::Active);
  Method("NewAI", &AI::NewAI);
  Method("ManageAI", &AI::ManageAI);
  Method("DeactiveBlock", &AI::DeactiveBlock);
  Method("CPUAwakening", &AI::CPUAwakening);
  Method("FinishAwakening", &AI::FinishAwakening);
  Method("Special2", &AI::Special2);
  Method("ChangeDirection", &AI::ChangeDirection);
  Method("ChangeEasyMove", &AI::ChangeEasyMove);
}

}  // namespace vantor
