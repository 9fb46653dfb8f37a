/*
 * Runs a battle with the computer on both sides and writes its report. OpenBattle loads the scene
 * and adds this component, which waits for both fighters, enables the host's AI and subscribes to
 * the battle's events. "GO!" starts the report's time; falls, shields, prisons, attacks and hits
 * are then reported or counted. The end comes in two steps: the decision is only noted, and the
 * results, or a timeout, write the closing lines. After that `finished_` silences the handlers,
 * and the application quits once pending cloud saves are done or have taken too long.
 */
#include "cpu/CpuVsCpu.h"

#include <cmath>

#include "attacks/AttacksManager.h"
#include "attacks/GameEvents.h"
#include "attacks/PrisonController.h"
#include "attacks/ShieldHooks.h"
#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/DamageOnCollision.h"
#include "core/Description.h"
#include "core/DesktopInputs.h"
#include "core/GameController.h"
#include "core/GameMode.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/JoystickSettings.h"
#include "core/MobileInputs.h"
#include "core/ResultsController.h"
#include "core/Scenes.h"
#include "core/Score.h"
#include "core/ScoreController.h"
#include "core/Sides.h"
#include "core/SystemManager.h"
#include "cpu/AI.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "frontend/CloudController.h"

namespace vantor {

namespace {

// A fighter carries one driver of each kind: the one found is kept for the next frames.
template <class T>
void Disable(engine::Object& fighter, engine::Ref<T>& driver) {
  // The search is repeated on later frames while no driver is found, so one added after set-up is
  // caught too.
  if (!driver) driver = fighter.GetComponent<T>();
  if (driver && driver->enabled()) driver->SetEnabled(false);
}

}  // namespace

// Returns null when the battle scene does not load, in which case no holder object is created.
CpuVsCpu* CpuVsCpu::OpenBattle(engine::Runtime& runtime, std::ostream* out) {
  if (SystemManager* state = SystemManager::i.get())
    state->mode = GameMode::SinglePlayer;
  else
    engine::Log::Warning("CPU against CPU: no global state; the battle opens in the current mode");
  if (!runtime.GetSystem<engine::SceneManager>().LoadScene(SceneIndex(Scene::Battle))) return nullptr;
  engine::Object* holder = runtime.CreateObject("CpuVsCpu");
  auto* self = holder->AddComponent<CpuVsCpu>();
  self->SetOutput(out);
  engine::Log::Info("CPU against CPU: both fighters are played by the computer");
  return self;
}

// Unscaled time, so slowing or stopping the game's time scale does not stretch the reported
// seconds or the waits based on them.
double CpuVsCpu::Now() const { return runtime().time().unscaledTime; }

bool CpuVsCpu::IsHost(const engine::Object* fighter) const { return fighter && fighter == host_.get(); }

void CpuVsCpu::OnFirstFrame() {
  startedAt_ = Now();
  TrySetUp();
}

void CpuVsCpu::OnFrame() {
  if (finished_) {
    QuitOnceSaved();
    return;
  }
  // Set-up is tried on each frame until both fighters exist, and given up once kSetUpWait has
  // passed.
  if (!fightersReady_ && !TrySetUp()) {
    if (Now() - startedAt_ > kSetUpWait) Fail("the fighters were not created");
    return;
  }
  // The objects behind these three subscriptions may appear later than the fighters. Each flag is
  // set once the listener is added, which keeps these retries from adding it twice.
  if (!goListening_) ListenForGo();
  if (!resultsListening_) ListenForResults();
  if (!prisonListening_) ListenForCatches();
  KeepPlayerDriversOff();
  // A decided battle normally ends through OnResults. If that does not come within kResultsWait,
  // the report is closed here without a reward.
  if (decided_ && Now() - decidedAt_ > kResultsWait) {
    engine::Log::Warning("CPU against CPU: no results followed the end of the battle");
    ReportEnd();
    report_.EndUnpaid();
    Finish();
  }
}

void CpuVsCpu::OnDestroyed() {
  if (GameEvents* events = GameEvents::i.get(); events && prisonListening_)
    events->OnPlayerPrisonTrap.Remove(*this, &CpuVsCpu::OnPrisonTrap);
  prisonListening_ = false;
}

// False means the fighters are not there yet and the call may be repeated. True means set-up needs
// no further try, which includes the failure of a host without an AI.
bool CpuVsCpu::TrySetUp() {
  if (fightersReady_) return true;
  if (!HostPlayer::hostPlayer || !GuestPlayer::guestPlayer) return false;
  host_ = &HostPlayer::hostPlayer->object();
  guest_ = &GuestPlayer::guestPlayer->object();
  // Set before the AI check, so a missing AI is reported once and not tried again on the next
  // frame.
  fightersReady_ = true;

  AI* ai = host_->GetComponent<AI>();
  if (!ai) {
    Fail("the player's fighter " + host_->name + " has no AI");
    return true;
  }
  hostAI_ = ai;
  // The AI reads its opponent on its first frame, which comes after it is enabled.
  ai->PlayAgainst(guest_.get());
  ai->SetEnabled(true);

  for (engine::Object* fighter : {host_.get(), guest_.get()}) {
    auto* rules = fighter->GetComponent<ScoreController>();
    // Without these rules the fighter's falls and its word on the battle's end go unheard, but the
    // battle still runs.
    if (!rules) {
      engine::Log::Warning("CPU against CPU: " + fighter->name + " has no fall rules; its falls are not reported");
      continue;
    }
    // The listener outlives this loop, so it holds a Ref and tests it before reporting the fall.
    engine::Ref<engine::Object> who(fighter);
    rules->onFall.AddListener(*this, [this, who] {
      if (who) OnFall(*who);
    });
    rules->onBattleEnd.AddListener(*this, [this](engine::Object* winner) { OnDecided(winner); });
  }
  // A hit a fighter takes from "GO!" on is one the other side landed.
  for (engine::Object* fighter : {host_.get(), guest_.get()}) {
    auto* meter = fighter->GetComponent<DamageOnCollision>();
    if (!meter) continue;
    // The listener sits on the fighter that is hit, so the count goes to the other side: a hit on
    // the host raises `guestLanded_`.
    const bool hostHit = fighter == host_.get();
    meter->onDamageRecived.AddListener(*this, [this, hostHit] {
      if (finished_ || !go_) return;
      ++(hostHit ? guestLanded_ : hostLanded_);
    });
  }
  if (auto* layout = runtime().FindObjectOfType<JoystickSettings>(true)) controls_ = &layout->object();
  ListenForGo();
  ListenForResults();
  ListenForPowers();
  KeepPlayerDriversOff();
  return true;
}

// These events are shared by the whole battle and not tied to one fighter, so each handler sorts
// out the side itself and ignores what happens before "GO!" or after the end.
void CpuVsCpu::ListenForPowers() {
  StopBlocking::onShieldRaised.AddListener(*this, [this](engine::Object& fighter) {
    if (finished_ || !go_) return;
    if (&fighter != host_.get() && &fighter != guest_.get()) return;
    report_.Shield(CpuBattleReport::Fighter(fighter.name, IsHost(&fighter)), Now() - goAt_);
  });
  PrisonController::onPrisonEvent.AddListener(*this, [this](engine::Object& o, std::string_view what) {
    if (finished_ || !go_) return;
    // A prison is not one of the two fighters, so its side comes from its layer and not from
    // IsHost.
    report_.Prison(CpuBattleReport::Fighter(o.name, o.layer == kHostLayer), std::string(what), Now() - goAt_);
  });
  // Each side's attacks from "GO!" on, counted as they enter the battle's attack lists.
  AttacksManager::onAttackListed.AddListener(*this, [this](engine::Object& o) {
    if (finished_ || !go_) return;
    // Any layer other than the host's counts for the guest.
    ++(o.layer == kHostLayer ? hostAttacks_ : guestAttacks_);
  });
  ListenForCatches();
}

void CpuVsCpu::ListenForCatches() {
  GameEvents* events = GameEvents::i.get();
  if (!events) return;
  events->OnPlayerPrisonTrap.Add(*this, &CpuVsCpu::OnPrisonTrap);
  prisonListening_ = true;
}

void CpuVsCpu::OnPrisonTrap(int layer) {
  if (finished_ || !go_) return;
  // The event carries only a layer. If it is not the host's, the catch is put down to the guest.
  engine::Object* fighter = host_ && host_->layer == layer ? host_.get() : guest_.get();
  if (fighter) report_.Caught(CpuBattleReport::Fighter(fighter->name, IsHost(fighter)), Now() - goAt_);
}

void CpuVsCpu::ListenForGo() {
  auto* registry = BattleSceneSingleton::i.get();
  if (!registry || !registry->counter) return;
  goListening_ = true;
  registry->counter->onCounterFinish.AddListener(*this, [this] { OnGo(); });
}

void CpuVsCpu::ListenForResults() {
  ResultsController* results = ResultsController::resultsController.get();
  if (!results) return;
  resultsListening_ = true;
  results->onResults.AddListener(*this, [this] { OnResults(); });
}

// Called on each frame as well as at set-up and at "GO!", because a driver or control switched on
// in between has to be switched off again.
void CpuVsCpu::KeepPlayerDriversOff() {
  // "GO!" enables the main fighter's touch locomotion, and the layout panel may enable others;
  // the player's fighter is the CPU's for the whole battle.
  if (host_) {
    Disable(*host_, hostTouch_);
    Disable(*host_, hostKeyboard_);
  }
  if (controls_ && controls_->activeSelf()) controls_->SetActive(false);
  if (GameController* controller = GameController::i.get();
      controller && controller->SpecialButton && controller->SpecialButton->activeSelf())
    controller->SpecialButton->SetActive(false);
}

// Only the first "GO!" counts; a second would move `goAt_` and shift the times of all later lines.
void CpuVsCpu::OnGo() {
  if (go_ || finished_) return;
  go_ = true;
  goAt_ = Now();
  KeepPlayerDriversOff();
  if (hostAI_) {
    // The component may have been disabled since set-up, so it is enabled again before `on` is
    // raised.
    if (!hostAI_->enabled()) hostAI_->SetEnabled(true);
    hostAI_->on = true;
  }
  report_.Go(CpuBattleReport::Fighter(host_ ? host_->name : "(none)", true),
             CpuBattleReport::Fighter(guest_ ? guest_->name : "(none)", false));
}

void CpuVsCpu::OnFall(engine::Object& fighter) {
  if (finished_) return;
  const Score* s = Score::score.get();
  // A fall before "GO!" is reported at 0 seconds, and without a score object the clock and points
  // read 0.
  report_.Fall(CpuBattleReport::Fighter(fighter.name, IsHost(&fighter)), go_ ? Now() - goAt_ : 0.0,
               s ? s->time : 0, s ? s->playerPoints : 0, s ? s->enemyPoints : 0);
}

// Only notes the outcome and its time; the closing lines wait for the results. Both fighters'
// rules are listened to, so a later call replaces the winner and restarts the wait.
void CpuVsCpu::OnDecided(engine::Object* winner) {
  if (finished_) return;
  decided_ = true;
  decidedAt_ = Now();
  if (winner)
    winner_ = CpuBattleReport::Fighter(winner->name, IsHost(winner));
  else
    winner_.reset();
}

void CpuVsCpu::ReportEnd() {
  auto element = [](const engine::Ref<engine::Object>& fighter) {
    const auto* card = fighter ? fighter->GetComponent<Description>() : nullptr;
    // A fighter that is gone or has no card is shown with the element "?".
    return card ? card->element : std::string("?");
  };
  report_.Attacks({CpuBattleReport::Fighter(host_ ? host_->name : "(none)", true), element(host_), hostAttacks_, hostLanded_},
                  {CpuBattleReport::Fighter(guest_ ? guest_->name : "(none)", false), element(guest_), guestAttacks_,
                   guestLanded_});
  const Score* s = Score::score.get();
  // The time is that of the decision, so the wait for the results panel is not added to the
  // battle's length.
  report_.End(winner_, s ? s->playerPoints : 0, s ? s->enemyPoints : 0, go_ ? decidedAt_ - goAt_ : 0.0);
}

void CpuVsCpu::OnResults() {
  if (finished_) return;
  // The attack and end lines come first, so the reward line closes the report.
  ReportEnd();
  const ResultsController* results = ResultsController::resultsController.get();
  const float reward = results ? results->crystalsReward : 0.f;
  std::string rank = "?";
  if (results && results->outcome() && results->outcome()->rank) rank = *results->outcome()->rank;
  const float wallet = SystemManager::i ? SystemManager::i->qvPlayer.crystals : 0.f;
  // Converting a NaN or infinite float to int is undefined in C++, so such amounts are reported as
  // 0. Fractions are cut off: 5.9 becomes 5.
  report_.Reward(std::isfinite(reward) ? static_cast<int>(reward) : 0, rank,
                 std::isfinite(wallet) ? static_cast<int>(wallet) : 0);
  Finish();
}

// Does nothing once the battle is finished, so a report gets at most one failure line.
void CpuVsCpu::Fail(const std::string& reason) {
  if (finished_) return;
  failed_ = true;
  engine::Log::Error("CPU against CPU: " + reason);
  report_.Failure(reason);
  Finish();
}

void CpuVsCpu::Finish() {
  finished_ = true;
  // The steady clock measures real time for the save wait, independent of the game's own time.
  finishedAt_ = std::chrono::steady_clock::now();
  // Signed out there is nothing to wait for; signed in, the reward's save starts in this frame.
  const CloudController* cloud = CloudController::i.get();
  // When signed in, the quit is left to the following frames, where OnFrame keeps calling
  // QuitOnceSaved.
  if (!cloud || !cloud->IsConnected()) QuitOnceSaved();
}

void CpuVsCpu::QuitOnceSaved() {
  if (quitAsked_) return;
  const CloudController* cloud = CloudController::i.get();
  const bool saving = cloud && cloud->SavesPending();
  // Keeps waiting only while a save is pending and kSaveWait has not run out; after that the
  // application quits anyway, with a warning.
  if (saving && std::chrono::steady_clock::now() - finishedAt_ < std::chrono::duration<double>(kSaveWait)) return;
  if (saving) engine::Log::Warning("CPU against CPU: the cloud save did not answer in time");
  // Set before the request, so later frames do not ask to quit a second time.
  quitAsked_ = true;
  engine::Application::Quit();
}

ENGINE_REFLECT(CpuVsCpu) {}

}  // namespace vantor
