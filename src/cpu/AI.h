#pragma once
// The computer-controlled fighter. Every classic fighter template carries it disabled; only the
// opponent's copy is enabled, by the battle's CPU toggle, in battles against the computer.
//
// It plays its fighter through the same animation parameters that a human's input writes:
// "Vertical" and "Horizontal" give a direction (-1, 0 or +1), "Attack" fires the attack of that
// direction, "Jump" the dodge of that direction (with no direction the block, held while the flag
// stays raised), "SVertical" and "SHorizontal" blend the walk and the trigger "Special" fires the
// special.
//
// Ten times a second of game time ("NewAI", repeated by name) it takes one decision: a forced move
// set in content, the evasion-only mode, the edge escape (a roll or a sidestep while it is more
// than 24 from the arena centre), or one of the level routines Lv1, Lv2, Lv3, chosen by the game
// mode (tournament level and battle, survival points, the stored "CpuMode") and, through the
// score-based selectors, by the points. Lv1 walks and attacks at random; Lv2 and Lv3 answer each
// attack of the fighter it fights with moves timed to that attack's progress (`DoInTime`).
//
// The fighter it fights is the host-side fighter unless `PlayAgainst` names another one; every
// reading of "the opponent" (its state machine, position, points, weakness) goes through that
// choice, so an AI on the host-side fighter fights the guest side the same way.
//
// The sources: AI.cpp holds the set-up, the decision tick, the level choice and the switching;
// AIMoves.cpp the move primitives, walking, timed moves, pickers, sensing and specials;
// AILevels.cpp the level routines; AIMatchup.cpp the element-aware matchup layer; AITactics.cpp
// the player of the tables in which the level routines, the element pickers and the matchup
// routines are written.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameMode.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/FieldCodec.h"

namespace vantor {

class Score;
struct Matchup;
struct PickerRow;
struct TacticAtom;
struct TacticCell;

class AI : public engine::Component {
 public:
  enum class AttacksAI : int32_t { none = 0, basic = 1, up = 2, down = 3, left = 4, right = 5, special = 6 };
  using TestDelegate = std::function<void()>;
  // A uniform integer draw, `min` included and `max` excluded.
  using RandomSource = std::function<int(int min, int max)>;

  // The level routine a decision runs.
  enum class Level : int32_t { None = 0, Lv1 = 1, Lv2 = 2, Lv3 = 3 };
  // What a mode's table names: a level routine directly, or a score-based selector.
  enum class Choice : int32_t { None, Lv1, Lv2, Lv3, Easy, Normal, Pro };

  static constexpr float kDecisionPeriod = 0.1f;
  static constexpr float kDirectionFirst = 4.f;
  static constexpr float kDirectionPeriod = 10.f;
  static constexpr float kAwakeningSeconds = 25.f;
  static constexpr float kBlockSeconds = 1.5f;
  static constexpr float kEdgeEscapeDistance = 24.f;
  static constexpr float kWalkSpeed = 7.f;
  static constexpr float kWalkAttackDistance = 2.5f;
  static constexpr float kShieldWornOut = 5.f;
  static constexpr float kSpecialChargeReady = 10.f;
  static constexpr float kSecondSpecialCharge = -100.f;
  static constexpr float kEdgeLimit = 11.f;
  // A general attack drawn again because the drawn side attack was diverted (a water shield up on
  // that side) is drawn at most this many times in all; after that the tick attacks no more.
  static constexpr int kMaxAttackDraws = 8;

  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::StateMachine> animPlayer;
  engine::Ref<engine::Object> player;
  int direction = 1;
  std::string centerPos;
  engine::Ref<::vantor::Score> Score;
  int easyMove = 0;
  bool on = false;
  std::string cpuElement;
  std::string playerElement;
  bool HardMode = false;
  bool SpecialDone = false;
  bool Special2Done = false;
  int modeCpu = 0;
  bool moving = false;
  TestDelegate callback;
  bool onlyJump = false;
  bool blockActive = false;
  AttacksAI atkType = AttacksAI::none;
  bool Active = false;

  // --- set-up, decision and switching (AI.cpp) ---
  // Makes this AI fight `opponent` instead of the host-side fighter. Call before its first frame.
  // When `opponent` is the guest-side fighter, the AI follows whichever fighter holds the guest
  // side (survival replaces it after each fall).
  void PlayAgainst(engine::Object* opponent);
  // One decision tick (repeated by name).
  void NewAI();
  // Switches the CPU of the current battle on or off: always the opponent's AI.
  void ManageAI(bool state);
  // The level choice outside tournament and survival, and the score-based selectors.
  void CPUSelection();
  void EasyTourney();
  void NormalTourney();
  void ProTourney();
  void ChangeDirection();
  void ChangeEasyMove();

  // The level tables, without side effects.
  static Choice TournamentChoice(int tourneyLevel, int battle);
  static Choice SurvivalChoice(int playerPoints);
  static Choice CpuModeChoice(int modeCpu);
  // A choice resolved by the points (p the opponent's, e this CPU's).
  static Level Resolve(Choice choice, int playerPoints, int enemyPoints);

  // The level routine the latest decision ran (None when it ran none).
  Level lastLevel() const { return lastLevel_; }
  // The draws of this AI come from `source`; an empty source restores the engine's seeded one.
  void SetRandomSource(RandomSource source) { random_ = std::move(source); }
  // Told the name of every move primitive as it writes its parameters ("BasicAtk", "Roll",
  // "Block", ...: the primitive that acts, after any guard has diverted the call), of the walking
  // commands "MoveFront" and "MoveToSide" and of "restore", and "Special" or "Special2" when a
  // special fires.
  using MoveObserver = std::function<void(std::string_view move)>;
  void SetMoveObserver(MoveObserver observer) { moveObserver_ = std::move(observer); }

  // An element as the CPU reads it: "Leaf" counts as "Fire".
  static std::string CpuElement(std::string element);

  // --- move primitives, walking, timed moves, pickers, sensing (AIMoves.cpp) ---
  void BasicAtk();
  void UpAtk();
  void DownAtk();
  void SideAtkL();
  void SideAtkR();
  void Roll();
  void BackFlip();
  void Jump();
  void Block();
  void MoveFront();
  void MoveToSide();
  void restore();
  void Move();
  // Runs the move stored in `callback` when the opponent's current state (layer 0) is strictly
  // between `start` and `end` of its normalized time; `action` is not used.
  void DoInTime(TestDelegate action, float start, float end);
  void EvadeAttack();
  void EvadeAttackDelay();

  void RandomAtk();
  void RandomAtk2();
  void RandomAtkFront();
  void RandomAtkButDownAtk();
  void RandomAtkSide();
  void RandomAtkStrong();
  void RandomSideOrBasic();
  void RandomSideOrUpAtk();
  void RandomSideOrDownAtk();
  void RandomBasicAtk();
  void FastAttack();
  void FastAttackFloor();

  // Without an opponent it is infinitely far: no close-range move fires at nobody.
  float DistanceFromPlayer() const;
  float DistanceFromCenter() const;
  bool IsCenterOnFront() const;
  bool IsOnFront(engine::Vector3 point) const;
  std::string CenterSide() const;
  bool IsNearEdge() const;
  void CheckAttacks();
  // True when this fighter's object is one of the named fighters and the paired key is stored.
  bool HasSpecial() const;

  // --- specials and awakening (AIMoves.cpp) ---
  void Special();
  void DeactiveBlock();
  // Ends the awakening 25 s (game time) later.
  void CPUAwakening();
  void FinishAwakening();
  void Special2();

  // --- the matchup layer's entry and the stand-alone routines (AIMatchup.cpp) ---
  void SinglePlay();
  void Hard();
  void Easy();

  // --- the fighter this AI fights ---
  engine::Object* Opponent() const;
  engine::StateMachine* OpponentAnim() const;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  friend struct AITestAccess;

  void ActivateAI();
  void DeativateAI();
  void SetMoveset();
  engine::StateMachine* Machine();
  int Draw(int min, int max);
  // Draws from [min, max) and plays the move at the draw's place in `moves` (the first for
  // `min`); a draw past the list plays its last move.
  void DrawMove(int min, int max, std::initializer_list<void (AI::*)()> moves);
  void RunLevel(Level level);
  void RunChoice(Choice choice);
  // Points of the opponent's side and of this fighter's side.
  int OpponentPoints() const;
  int OwnPoints() const;

  // Level routines (AILevels.cpp).
  void Lv1();
  void Lv2();
  void Lv3();
  bool SpecialRule();

  // Matchup layer (AIMatchup.cpp).
  void Pro();
  void Normal();
  void Noob();
  void Legend();
  void FireVsFire();
  void FireVsEarth();
  void FireVsAir();
  void FireVsWater();
  void FireVsLight();
  void EarthVsFire();
  void EarthVsEarth();
  void EarthVsAir();
  void EarthVsWater();
  void EarthVsLight();
  void AirVsFire();
  void AirVsEarth();
  void AirVsAir();
  void AirVsWater();
  void AirVsLight();
  void WaterVsFire();
  void WaterVsEarth();
  void WaterVsAir();
  void WaterVsWater();
  void WaterVsLight();
  void LightVsFire();
  void LightVsEarth();
  void LightVsAir();
  void LightVsWater();
  void LightVsLight();

  // The tactic tables' player (AITactics.cpp).
  bool Holds(const TacticAtom& atom) const;
  // Plays `cell`; its "rest" action plays `rest`.
  void Play(const TacticCell& cell, const std::function<void()>& rest = {});
  // A table's text; null plays nothing.
  void Play(const char* text);
  // The tactic book's matchup of that name (none: nothing).
  void PlayMatchup(std::string_view name);
  void PlayMatchup(const Matchup& matchup);
  void PlayBand(const Matchup& matchup, int band);
  // Beyond 20 from the centre with the centre in front: the sidestep toward it (true when taken).
  bool EdgeEscape();
  // The cell of the own element and move set in the tactic book's picker of that name.
  void PlayPicker(std::string_view name);
  // The side water shield of `fighter` (-1 left, +1 right) is out.
  static bool SideShieldOut(const engine::Object* fighter, int side);
  float OpponentFloat(std::string_view name) const;

  // Helpers of the moves (AIMoves.cpp).
  void SetDirection(float vertical, float horizontal);
  void Press(std::string_view move, float vertical, float horizontal, std::string_view flag);
  void SideAttack(int side);
  bool SideShieldUp(int side) const;
  void DrawAttackAgain();
  void GeneralAttack();
  // Stores `move` in `callback` and tests the window.
  void Timed(void (AI::*move)(), float start, float end);
  int MoveSet() const;
  bool OwnFlag(std::string_view flag) const;
  bool OpponentFlag(std::string_view flag) const;
  std::string OpponentState() const;
  bool OpponentIn(std::string_view state) const;
  float OpponentTime() const;

  engine::Ref<engine::Object> opponentOverride_;
  bool followGuestSide_ = false;
  bool opponentChosen_ = false;
  RandomSource random_;
  MoveObserver moveObserver_;
  Level lastLevel_ = Level::None;
  bool drawingAttack_ = false;
  bool attackDiverted_ = false;
};

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::AI::AttacksAI, 0, 6);
