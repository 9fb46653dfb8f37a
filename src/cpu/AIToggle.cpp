/*
 * Connects the countdown and a UI toggle to the AI component of the registry's opponent. The
 * opponent is looked up afresh on each call, so a registry or fighter that is not there turns the
 * call into a no-op. The first frame only enables the component and listens; StartAI later passes
 * the toggle's state to ManageAI.
 */
#include "cpu/AIToggle.h"

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/ModeWidgets.h"
#include "cpu/AI.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Toggle.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {

AI* OpponentAI() {
  auto* registry = BattleSceneSingleton::i.get();
  if (!registry || !registry->Opponent) return nullptr;
  return registry->Opponent->GetComponent<AI>();
}

}  // namespace

void AIToggle::OnFirstFrame() {
  // Leaving here in LAN and connected battles means no countdown listener either, so StartAI is
  // not run from "GO!".
  if (CurrentGameMode() == GameMode::LocalMultiplayer || mp::Active().IsConnected()) return;
  auto* registry = BattleSceneSingleton::i.get();
  if (registry && registry->counter) registry->counter->onCounterFinish.AddListener(*this, [this] { StartAI(); });
  if (AI* ai = OpponentAI()) ai->SetEnabled(true);
}

void AIToggle::ToogleAI(bool active) {
  if (AI* ai = OpponentAI()) ai->ManageAI(active);
}

void AIToggle::StartAI() {
  auto* toggle = GetComponent<engine::ui::Toggle>();
  if (!toggle) return;
  AI* ai = OpponentAI();
  if (!ai) return;
  ai->ManageAI(toggle->isOn());
  engine::Log::Info(toggle->isOn() ? "CPU opponent on" : "CPU opponent off: practice battle");
}

void AIToggle::ChangeVisibility(bool visible) {
  transform().SetLocalScale(visible ? engine::Vector3::one() : engine::Vector3::zero());
}

ENGINE_REFLECT(AIToggle) {
  Method("ToogleAI", &AIToggle::ToogleAI);
  Method("StartAI", &AIToggle::StartAI);
  Method("ChangeVisibility", &AIToggle::ChangeVisibility);
}

}  // namespace vantor
