#pragma once
// The fall rules and the end of a battle, carried by every classic fighter.
//
// A fighter whose volumes enter a trigger tagged "DeathZone" has fallen: the other side scores
// (a guest-side fall adds to Score.playerPoints, any other to Score.enemyPoints) and the rules run
// on the fighter that fell. Its third fall is its final fall and the other side wins; both sides
// at three is a draw; otherwise the fighter plays its fall and Respawn puts it back above the
// arena. A "FinalZone" trigger puts a fighter back at (7, 5, 0) while the battle is not decided.
// Survival has its own branch: the player's first fall ends the run (SurvivalController).
//
// Final fall timeline (game time): 0 s "Death" and the battle is decided; 1 s the winner is frozen
// and shown (banner "Winner!", winner camera, victory music, dance); 3.5 s the results panel
// (ResultsController) or, online, the score's finish menu, and the 20 s end-of-battle clock.
// Draw: "DRAW", far scene camera, both dance, results 1 s later. Time-out: Score.TimeUp freezes
// both sides and 4 s later TimeOver decides by points, then by the life crystals left, else draw.
//
// The end of a battle runs once. Whatever decides it first (a final fall, a draw, the time-out)
// claims it; later falls still score their point and are shown, but bring no second banner,
// reward, clock or restart. One late change is allowed, because the rules intend it: the other
// side's own third fall before the results are open turns a final fall into a draw. The finish
// step itself (clock, "RateGame", results and reward) runs at most once per battle.
//
// A fall is counted once: the fighter's several volumes all enter the zone, and the fall stays
// counted until the fighter is put back into the arena (respawn or "FinalZone").
#include <string>
#include <string_view>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class Score;

class ScoreController : public engine::Component {
 public:
  static constexpr const char* kDeathZoneTag = "DeathZone";
  static constexpr const char* kFinalZoneTag = "FinalZone";
  // An object of this name that carries the rules never scores a fall.
  static constexpr const char* kDistanceColliderName = "DistanceCollider";
  static inline const engine::Vector3 kFinalZoneReturn{7.f, 5.f, 0.f};
  static constexpr int kFinalFall = 3;
  static constexpr float kWinDelay = 1.f;
  static constexpr float kFinishMenuDelay = 2.5f;
  static constexpr float kDrawFinishDelay = 1.f;
  static constexpr float kTimeOverFinishDelay = 1.f;
  static constexpr float kSurvivalFinishDelay = 1.f;
  static constexpr float kDropAttacksDelay = 1.f;
  static constexpr int kRateNever = 100;
  static constexpr const char* kWinnerText = "Winner!";
  static constexpr const char* kDrawText = "DRAW";
  static constexpr const char* kNewRecordText = "New Record!";

  // How the battle was decided (the first to claim its end).
  enum class EndKind { None, FinalFall, Draw, TimeOut, SurvivalRun };

  engine::Ref<Score> score;               // taken on the first frame
  engine::Ref<engine::StateMachine> anim;  // the fighter's
  bool newRecord = false;                 // survival: this run beat the stored record

  // Raised on the fallen fighter's rules once its fall is counted (the points already added).
  engine::Event<> onFall;
  // Raised on the rules that decide the battle, with the winner (nullptr for a draw): a final
  // fall, a draw, a time-out with a winner. A final fall can still turn into a draw before the
  // results open, so a later raise replaces an earlier one.
  engine::Event<engine::Object*> onBattleEnd;

  // --- fall rules ---
  void AddPoints();
  void CheckPoints();
  void Falling();
  void Death();
  void FinalDeath();
  void DelayWin();
  void FoeWin();
  void Draw();
  void TimeOver();
  void EndBattle(engine::Ref<engine::Object> winner);
  void finishMenu();

  // --- end-of-battle steps ---
  // Freezes a fighter (any fighter; it runs on whichever fighter's rules call it).
  void disableMovement(engine::Ref<engine::Object> player);
  void showWinnerText();
  void changeCamera(engine::Ref<engine::Object> winner);
  void changeMusic();
  void DisableSpecialButton();
  void Dance(engine::Ref<engine::Object> winner);
  // The dance of the host-side fighter.
  void DanceSurvival();

  // The dance state of a winner by its object name ("Sora(Clone)" -> "dance 2", ...); empty for
  // names outside the roster.
  static std::string_view DanceState(std::string_view objectName);

  // The battle's end as the rules have claimed it so far (EndKind::None while it is running).
  // Reset when a new score board (a new battle) is in place.
  static EndKind BattleEnd();
  // The finish step has run in this battle.
  static bool FinishMenuOpened();

  // Called when the fighter is put back into the arena: a later fall counts again.
  void ClearFall() { fallCounted_ = false; }
  bool fallCounted() const { return fallCounted_; }

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnContactEnter(engine::Volume& other) override;

 private:
  Score* TheScore();
  void SurvivalCheckPoints();
  // Online, only the client that owns this fighter sends, to every client itself included.
  // Offline the step runs here.
  void SendToAll(std::string_view method);
  bool fallCounted_ = false;
};

}  // namespace vantor
