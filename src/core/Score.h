#pragma once
// The battle's score board and clock (static `score`; each new instance replaces the previous
// one). Points: `playerPoints` are the host side's (falls of the guest-side fighter),
// `enemyPoints` the guest side's. The clock starts from the setting "Timer" (seconds) once the
// countdown object is gone, ticks once per real second while the game runs, turns its background
// to `alertColor` in the last 30 seconds and at 0 raises onTimeOut and declares "Time's Up!".
// After a decided battle, TimerBattleFinish counts 20 s (online 40 s) to the restart. Survival has
// no clock: the board shows the number of defeated computer fighters.
//
// A tick is one second of real time during which the time scale was above 0: the clock stands
// still while a battle against the computer is paused (time scale 0) and keeps one tick per real
// second at every game speed and during slow motion.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class Score : public engine::Component {
 public:
  static engine::InstanceHandle<Score> score;

  static constexpr int kDefaultTime = 300;
  // Longest battle accepted from the "Timer" setting ("99:59").
  static constexpr int kMaxTime = 5999;
  static constexpr int kAlertSeconds = 30;
  static constexpr int kFinishSecondsOffline = 20;
  static constexpr int kFinishSecondsOnline = 40;
  static constexpr float kTimeOverDelay = 4.f;
  static constexpr const char* kTimesUp = "Time's Up!";

  int playerPoints = 0;
  int enemyPoints = 0;
  int time = kDefaultTime;
  bool battleFinish = false;

  engine::Ref<engine::ui::Text> p1Score;
  engine::Ref<engine::ui::Text> p2Score;
  engine::Ref<engine::ui::Text> dash;
  engine::Ref<engine::ui::Text> timeText;
  engine::Ref<engine::ui::Image> timeBG;
  engine::Color alertColor{0.85f, 0.1f, 0.1f, 1.f};
  engine::Ref<engine::ui::Text> finishText;
  engine::Ref<engine::Object> finishMenu;

  engine::Event<> onTimeOut;

  // Shows the points: survival the defeated count in `dash`; player 2 online sees its own points
  // on the left; a spectator sees player 1's on the left.
  void UpdateScore();
  void UpdateSpectatorScore();
  // For a spectator arriving after a decisive third fall: ends the battle on its screen too.
  void CheckSpectatorScore();

  engine::Routine ReduceTime();
  engine::Routine OnlineTimer();
  engine::Routine TimeUp();
  engine::Routine TimerBattleFinish();

  // Counted clock ticks since the clock started (diagnostics and tests).
  int ticks() const { return ticks_; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // Waits one tick: a real second of play (time scale above 0); `clock` carries the rest over.
  engine::Routine WaitTick(double& clock);
  void ShowTime(int seconds);
  void ShowFinishText(const std::string& value);

  int ticks_ = 0;
};

}  // namespace vantor
