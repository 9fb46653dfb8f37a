/*
 * Keeps a battle's points on screen and runs its clocks as routines. OnCreated picks one: offline
 * and for player 1 online, ReduceTime counts `time` down and, when online, publishes it as the
 * room property "Time"; player 2 and spectators only display that property through OnlineTimer.
 * Once battleFinish is set, here in TimeUp or by the fall rules, ReduceTime stops, and
 * TimerBattleFinish later reuses `time` for the count to the restart. The board decides no winner
 * itself: it calls the fighters' rules by method name through reflection.
 */
#include "core/Score.h"

#include <algorithm>
#include <optional>

#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/CameraManager.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/ModeWidgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/OnlineManager.h"
#include "online/RCPManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<Score> Score::score;

namespace {

// "m:ss", as the clock shows it (negative reads as 0).
std::string ClockText(int seconds) {
  // The clamp comes before the split because `time` can drop below 0, and -1 % 60 would be -1.
  // Example: 65 gives 5, padded to "05", and 65 / 60 = 1, so "1:05".
  seconds = std::max(seconds, 0);
  std::string s = std::to_string(seconds % 60);
  if (s.size() < 2) s = "0" + s;
  return std::to_string(seconds / 60) + ":" + s;
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

// Null without a connection and also without a manager, so callers treat null as an offline
// battle. ReduceTime and OnlineTimer ask again at each tick and so notice a connection that drops
// in mid-battle.
OnlineManager* Online() { return mp::Active().IsConnected() ? OnlineManager::i.get() : nullptr; }

// The fall rules of the battle live on the fighters: a method of a component of `fighter` by name
// (the first component that offers it). False when the fighter or the method is missing.
bool CallFallRules(engine::Object* fighter, std::string_view method, const engine::MethodArg& arg = {}) {
  if (!fighter) return false;
  // HasMethod looks for the names registered with ENGINE_REFLECT, so a renamed entry in
  // ScoreController's table makes this return false instead of failing to compile.
  for (const auto& c : fighter->components())
    if (c->HasMethod(method)) return c->CallMethod(method, arg, false);
  return false;
}

engine::Object* MainFighter() {
  if (auto* registry = BattleSceneSingleton::i.get(); registry && registry->MainCharacter)
    return registry->MainCharacter.get();
  return GameController::i ? GameController::i->MainCharacter.get() : nullptr;
}

}  // namespace

void Score::OnCreated() {
  score.Take(this);
  if (CurrentGameMode() == GameMode::Survival) {
    SetText(dash, "0");
    SetText(p1Score, "");
    SetText(p2Score, "");
    SetText(timeText, "");
    if (timeBG) timeBG->color.a = 0.f;
    return;
  }
  const int stored = BattleSettings::Timer(time);
  // A length of 6000 falls back to 300 (5:00), while 0 is accepted and times out at the first
  // tick.
  if (stored < 0 || stored > kMaxTime) {
    engine::Log::Warning("Score: stored battle length " + std::to_string(stored) + " s is outside 0.." +
                         std::to_string(kMaxTime) + "; using " + std::to_string(kDefaultTime) + " s");
    time = kDefaultTime;
  } else {
    time = stored;
  }
  ShowTime(time);

  if (OnlineManager* online = Online()) {
    online->SetRoomPropAsInt("Time", time);
    if (online->IsPlayer2()) {
      StartRoutine(OnlineTimer());
    } else if (online->IsSpectator()) {
      // A spectator can join in mid-battle, so the points come from the two players' "Score"
      // properties, which ScoreController::AddPoints writes. A missing player leaves that side's
      // points unchanged.
      if (auto first = mp::Active().PlayerAt(0)) playerPoints = online->GetPlayerPropAsInt(*first, "Score");
      if (auto second = mp::Active().PlayerAt(1)) enemyPoints = online->GetPlayerPropAsInt(*second, "Score");
      UpdateSpectatorScore();
      StartRoutine(OnlineTimer());
    } else if (online->IsPlayer1()) {
      StartRoutine(ReduceTime());
    }
    return;
  }
  StartRoutine(ReduceTime());
}

void Score::OnDestroyed() {
  score.Release(this);
}

void Score::ShowTime(int seconds) { SetText(timeText, ClockText(seconds)); }

void Score::ShowFinishText(const std::string& value) {
  if (!finishText) return;
  finishText->text = value;
  finishText->object().SetActive(true);
}

engine::Routine Score::WaitTick(double& clock) {
  // The small tolerance ends the tick when frame times add up to just under 1 through rounding.
  // Each frame adds at most maximumDeltaTime, so a long stall counts for no more than that.
  while (clock < 1.0 - 1e-6) {
    co_await engine::NextFrame();
    const engine::TimeState& t = runtime().time();
    // Frames without game time (a pause) do not count.
    if (t.timeScale > 0.f) clock += std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
  }
  // Subtracting instead of zeroing keeps ticks at one second on average: 0.99 plus a frame of 0.02
  // ends at 1.01, and the next tick starts from 0.01.
  clock -= 1.0;
}

engine::Routine Score::ReduceTime() {
  // Waits only while both the registry and its counter exist; without a registry the clock starts
  // with no countdown.
  co_await engine::WaitWhile([] {
    auto* registry = BattleSceneSingleton::i.get();
    return registry && registry->counter;
  });
  double clock = 0.0;
  engine::Log::Info("Clock started at " + ClockText(time));
  while (!battleFinish) {
    co_await WaitTick(clock);
    // The battle may be decided during the wait; without this second test one more tick would
    // still lower and publish `time`.
    if (battleFinish) break;
    --time;
    ++ticks_;
    OnlineManager* online = Online();
    if (online) online->SetRoomPropAsInt("Time", time);
    ShowTime(time);
    if (ticks_ == 1 || time % 10 == 0) engine::Log::Info("Clock " + ClockText(time));
    if (time <= kAlertSeconds && timeBG) timeBG->color = alertColor;
    // Not an equality test, because a battle length of 0 goes to -1 at its first tick.
    if (time <= 0) {
      onTimeOut.Invoke();
      if (CurrentGameMode() == GameMode::LocalMultiplayer) co_return;  // the LAN score decides
      if (online) {
        // Sent to every client through the hub; its handler starts TimeUp on each of them.
        if (RCPManager::i) mp::Active().Send(*RCPManager::i, mp::Target::All, "TimeOverRPC");
        co_return;
      }
      // TimeUp sets battleFinish before its first wait, which ends this loop.
      StartRoutine(TimeUp());
    }
  }
}

engine::Routine Score::OnlineTimer() {
  co_await engine::NextFrame();
  double clock = 0.0;
  while (true) {
    co_await WaitTick(clock);
    OnlineManager* online = Online();
    // While the connection is missing the last time stays on the display, and the loop keeps
    // ticking so that it can resume.
    if (!online) continue;
    const int roomTime = online->GetRoomPropAsInt("Time");
    ShowTime(roomTime);
    if (timeBG) {
      if (roomTime <= kAlertSeconds) timeBG->color = alertColor;
      // Comes after the alert colour so that black wins when the count to the restart passes below
      // 30.
      if (battleFinish) timeBG->color = engine::Color::black();
    }
  }
}

engine::Routine Score::TimeUp() {
  // Set before the delay below: it stops ReduceTime and keeps a third fall in those 4 seconds from
  // becoming a final fall in ScoreController::Death. Such falls still add points, and TimeOver
  // compares the totals as they stand after the delay.
  battleFinish = true;
  ShowFinishText(kTimesUp);
  engine::Log::Info(std::string("Clock: ") + kTimesUp);
  if (auto* sound = GetComponent<engine::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->Play();
  if (CameraManager::cameraM) CameraManager::cameraM->ChangeToSceneCameraClose();
  engine::Object* main = MainFighter();
  for (engine::Object* side : {HostFighter(),
                               GuestFighter()})
    if (side) CallFallRules(main, "disableMovement", engine::Ref<engine::Object>(side));
  co_await engine::WaitSeconds(kTimeOverDelay);
  // The main fighter is looked up again because it may have changed during the wait. TimeOver
  // tests the recorded kind of end, not battleFinish, so the flag set above does not block it.
  if (!CallFallRules(MainFighter(), "TimeOver"))
    engine::Log::Info("Score: no fall rules on the main fighter to decide the time-out");
}

engine::Routine Score::TimerBattleFinish() {
  OnlineManager* online = Online();
  if (online) {
    time = kFinishSecondsOnline;
    if (!online->IsPlayer1()) co_return;  // their display follows the room's "Time"
  } else {
    time = kFinishSecondsOffline;
  }
  if (timeBG) timeBG->color = engine::Color::black();
  double clock = 0.0;
  while (true) {
    co_await WaitTick(clock);
    --time;
    if (online) online->SetRoomPropAsInt("Time", time);
    ShowTime(time);
    if (time <= 0) {
      // Online only player 1 gets this far, so the restart is sent once and not by each client.
      if (GameController::i) {
        if (online) mp::Active().Send(*GameController::i, mp::Target::All, "OnlineRestart");
        else GameController::i->Restart();
      }
      co_return;
    }
  }
}

void Score::UpdateScore() {
  OnlineManager* online = Online();
  if (!online && CurrentGameMode() == GameMode::Survival) {
    SetText(dash, std::to_string(playerPoints));
    SetText(p1Score, "");
    SetText(p2Score, "");
  } else if (online && online->IsPlayer2()) {
    // With 2 points for the host side and 1 for the guest side, player 2 reads 1 on the left and 2
    // on the right; player 1 reads 2 and 1.
    SetText(p1Score, std::to_string(enemyPoints));
    SetText(p2Score, std::to_string(playerPoints));
  } else if (online && online->IsSpectator()) {
    UpdateSpectatorScore();
  } else {
    SetText(p1Score, std::to_string(playerPoints));
    SetText(p2Score, std::to_string(enemyPoints));
  }
}

void Score::UpdateSpectatorScore() {
  SetText(p1Score, std::to_string(playerPoints));
  SetText(p2Score, std::to_string(enemyPoints));
}

void Score::CheckSpectatorScore() {
  auto* controller = GameController::i.get();
  engine::Object* main = controller ? controller->MainCharacter.get() : nullptr;
  engine::Object* opponent = controller ? controller->OpponentCharacter.get() : nullptr;
  bool decided = true;
  // 3:3 is tested first, since it would otherwise match the next branch and name a winner. FoeWin
  // has to run on the loser's rules, as it honours the opposite side: hence the main character
  // when the guest side has 3 points, and the opponent when the host side has.
  if (enemyPoints == 3 && playerPoints == 3) CallFallRules(main, "Draw");
  else if (enemyPoints == 3) CallFallRules(main, "FoeWin");
  else if (playerPoints == 3) CallFallRules(opponent, "FoeWin");
  else decided = false;
  if (decided && finishMenu) finishMenu->SetActive(true);
}

// The strings are the names by which reflection finds these members, so changing one breaks
// lookups by name without a compile error.
ENGINE_REFLECT(Score) {
  Field("playerPoints", &Score::playerPoints);
  Field("enemyPoints", &Score::enemyPoints);
  Field("time", &Score::time);
  Field("battleFinish", &Score::battleFinish);
  Field("p1Score", &Score::p1Score);
  Field("p2Score", &Score::p2Score);
  Field("dash", &Score::dash);
  Field("timeText", &Score::timeText);
  Field("timeBG", &Score::timeBG);
  Field("alertColor", &Score::alertColor);
  Field("finishText", &Score::finishText);
  Field("finishMenu", &Score::finishMenu);
  Method("UpdateScore", &Score::UpdateScore);
  Method("UpdateSpectatorScore", &Score::UpdateSpectatorScore);
  Method("CheckSpectatorScore", &Score::CheckSpectatorScore);
  Method("ReduceTime", &Score::ReduceTime);
  Method("OnlineTimer", &Score::OnlineTimer);
  Method("TimeUp", &Score::TimeUp);
  Method("TimerBattleFinish", &Score::TimerBattleFinish);
}

}  // namespace vantor
