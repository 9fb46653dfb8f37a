// The element-aware matchup layer: its entry by the points, its three levels, the dispatch of the
// strongest level to the routine of the (CPU element, opponent element) pair, and the tables of
// the pair routines and of the stand-alone routines Hard, Easy and Legend. Nothing in the game
// calls the entry or the stand-alone routines; content may, by name.
//
// A matchup table has a row per opponent state and a cell per distance band (close below 5,
// middle below 15, far from 15); the cells' text is read by TacticCell. Every routine first
// clears the previous decision's controls, answers the opponent's special, and starts its close
// and middle bands with the edge escape (beyond 20 from the centre with the centre in front: the
// sidestep toward it). With no state row for the band, the "Weak" row answers a weak opponent and
// the "fallback" row everything else.
#include <array>
#include <string_view>

#include "core/DamageOnCollision.h"
#include "cpu/AI.h"
#include "cpu/TacticTable.h"

namespace vantor {
namespace tactics {
extern const char* const kNoob;
}

void AI::SinglePlay() {
  const int p = OpponentPoints();
  const int e = OwnPoints();
  if (p == 2 && e == 0)
    Pro();
  else if (e < p)
    HardMode ? Pro() : Normal();
  else if (p == e)
    HardMode ? Normal() : Noob();
  else
    Noob();
}

void AI::Pro() {
  Machine();
  // The CPU's own damage meter (its fighter's, whichever side it plays).
  auto* damage = GetComponent<DamageOnCollision>();
  if (damage && damage->Damage > 6.f && !OwnFlag("Stunned") && OpponentFlag("Weak")) {
    Special();
    return;
  }
  using Routine = void (AI::*)();
  static constexpr std::array<std::string_view, 5> kElements = {"Fire", "Earth", "Air", "Water", "Light"};
  static constexpr Routine kPairs[5][5] = {
      {&AI::FireVsFire, &AI::FireVsEarth, &AI::FireVsAir, &AI::FireVsWater, &AI::FireVsLight},
      {&AI::EarthVsFire, &AI::EarthVsEarth, &AI::EarthVsAir, &AI::EarthVsWater, &AI::EarthVsLight},
      {&AI::AirVsFire, &AI::AirVsEarth, &AI::AirVsAir, &AI::AirVsWater, &AI::AirVsLight},
      {&AI::WaterVsFire, &AI::WaterVsEarth, &AI::WaterVsAir, &AI::WaterVsWater, &AI::WaterVsLight},
      {&AI::LightVsFire, &AI::LightVsEarth, &AI::LightVsAir, &AI::LightVsWater, &AI::LightVsLight},
  };
  auto index = [](const std::string& element) {
    for (size_t k = 0; k < kElements.size(); ++k)
      if (kElements[k] == element) return static_cast<int>(k);
    return -1;
  };
  const int own = index(cpuElement);
  const int other = index(playerElement);
  if (own < 0 || other < 0) return;  // a shadow fighter on either side has no matchup routine
  (this->*kPairs[own][other])();
}

void AI::Normal() {
  restore();
  Machine();
  auto* damage = GetComponent<DamageOnCollision>();
  if (damage && damage->Damage > 6.f && !OwnFlag("Stunned") && OpponentFlag("Weak")) {
    Special();
    return;
  }
  const std::string state = OpponentState();
  auto in = [&](std::initializer_list<std::string_view> states) {
    for (std::string_view s : states)
      if (state == s) return true;
    return false;
  };
  const float d = DistanceFromPlayer();
  if (DistanceFromCenter() > 15.f && IsCenterOnFront()) {
    if (in({"BasicAttack2", "UpAttack2", "BasicAttack", "DownAttack", "UpAttack"}))
      MoveToSide();
    else if (d >= 5.f)
      Roll();
    else
      RandomAtk();
    return;
  }
  if (d >= 10.f) {
    const bool attacking = in({"BasicAttack", "DownAttack", "UpAttack"});
    switch (easyMove) {
      case 1: BasicAtk(); break;
      case 2: UpAtk(); break;
      case 3: DownAtk(); break;
      case 4: direction == 1 ? SideAtkL() : SideAtkR(); break;
      case 5: Jump(); break;
      case 6: attacking ? Jump() : BasicAtk(); break;
      case 7: attacking ? Jump() : MoveFront(); break;
      case 8: d < 13.f ? BackFlip() : Roll(); break;
      default: MoveToSide(); break;
    }
    return;
  }
  if (in({"BasicAttack2", "UpAttack2", "BasicAttack", "DownAttack"}))
    Block();
  else
    RandomAtk();
}

void AI::Noob() {
  restore();
  Play(tactics::kNoob);
}

namespace tactics {

// What every band does without a state row, unless a table says otherwise.
// The far movement rule: toward an opponent walking straight back, else no move; sideways
// otherwise.
constexpr const char* kFarMovementRule = "back [h=0 MoveFront; none]; MoveToSide";
// The weak rule: the basic attack with the alternative move set, else the up attack unless
// walking round to the right, where the fighter walks in.
constexpr const char* kWeakRule = "set=1 BasicAtk; dir!=1 UpAtk; MoveFront";
constexpr const char* kCloseFallback = "dir=1 RandomAtk; MoveToSide";
// The fallback of the close band in most earth routines, the model's the other way round.
constexpr const char* kEarthCloseFallback = "dir=1 MoveToSide; RandomAtkFront";
constexpr const char* kAirWeak = "dir=1 BasicAtk; DownAtk";
constexpr const char* kWaterCloseWeak = "dir=1 UpAtk; DownAtk";
constexpr const char* kWaterWeak = "set!=0 BasicAtk; UpAtk";
constexpr const char* kWaterSpecial = "t<0.9 Jump; RandomAtk";

// --- fire CPUs; FireVsFire is the model the others refer to ("model": its cell) ---

const Matchup kFireVsFire = {
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.1 RandomAtkSide; Block", "t<0.3 UpAtk; Block", "UpAtk"},
        {"UpAttack", "t<0.2 RandomBasicAtk; t<0.4 Jump; RandomAtk", "t<0.4 MoveToSide; UpAtk", "t<0.55 MoveToSide; BasicAtk"},
        {"BasicAttack", "DownAtk", "d<10 DownAtk; Roll", "Roll"},
        {"BasicAttack2", "t<0.6 Block; RandomAtk", "t<0.6 Jump; RandomAtkButDownAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.6 Block; RandomAtk", "BasicAtk", "BasicAtk"},
        {"JumpR", "SideAtkL", "t<0.5 SideAtkL; MoveToSide", "MoveFront"},
        {"JumpL", "SideAtkR", "t<0.5 SideAtkR; MoveToSide", "MoveFront"},
        {"roll, hit1", "RandomAtk", "RandomAtkButDownAtk", nullptr},
        {"Weak", kWeakRule, kWeakRule, kWeakRule},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kFireVsEarth = {
    .model = &kFireVsFire,
    .special = "Jump",
    .specialBeforeRestore = true,
    .rows = {
        {"DownAttack", "t<0.4 Jump; DownAtk", "t<0.2 UpAtk, go on; t<0.8 Jump; BasicAtk", "t<0.4 UpAtk; MoveToSide"},
        {"UpAttack", "BackFlip", "t<0.2 MoveToSide; t<0.4 Roll; RandomAtkButDownAtk",
         "t<0.2 MoveToSide; t<0.6 Roll; RandomAtkButDownAtk"},
        {"BasicAttack", "RandomBasicAtk", "BasicAtk", "t<0.7 MoveToSide; BasicAtk"},
        {"BasicAttack2", "model", "model", "model"},
        {"RightAttack, LeftAttack", "DownAtk", "t<0.3 Roll; RandomBasicAtk", "t<0.3 Roll; BasicAtk"},
        {"JumpR, JumpL", "model", "model", "model"},
        {"roll", "DownAtk", "RandomAtkButDownAtk", nullptr},
        {"hit1", "RandomAtk", "UpAtk", nullptr},
        {"Weak", "UpAtk", kWeakRule, kWeakRule},
        {"fallback", "model", "model", "model"},
    }};

const Matchup kFireVsAir = {
    .model = &kFireVsFire,
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.7 Jump; RandomAtk", "t<0.1 UpAtk; t<0.8 Jump; BasicAtk", "t<0.2 UpAtk; t<0.7 Jump; MoveFront"},
        {"UpAttack", "Block", "t<0.2 MoveToSide; t<0.4 Roll; RandomAtkButDownAtk",
         "t<0.3 MoveToSide; t<0.5 Roll; RandomAtkButDownAtk"},
        {"UpAttack2", "t<0.4 DownAtk; RandomAtk", "Block", nullptr},
        {"BasicAttack", "t<0.7 Block; RandomAtk", "t<0.7 MoveToSide; BasicAtk", "t<0.2 UpAtk; t<0.4 MoveToSide; BasicAtk"},
        {"BasicAttack2", "model", "model", "model"},
        {"RightAttack, LeftAttack", "t<0.7 DownAtk; RandomAtk", "t<0.1 MoveToSide, go on; t<0.4 Roll; RandomAtkButDownAtk",
         "t<0.3 MoveToSide, go on; t<0.4 Roll; RandomAtkButDownAtk"},
        {"JumpR", "SideAtkR", "t<0.5 SideAtkR; MoveToSide", "MoveFront"},
        {"JumpL", "SideAtkL", "t<0.5 SideAtkL; MoveToSide", "MoveFront"},
        {"roll", "RandomAtk", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "UpAtk", kWeakRule, kWeakRule},
        {"fallback", "model", "model", "model"},
    }};

// Against a water fighter with side shields: "hL"/"hR" its left/right shield is out.
const Matchup kFireVsWater = {
    .model = &kFireVsFire,
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.2 RandomAtkSide; t<0.6 Block; RandomAtk", "t<0.1 UpAtk; t<0.6 Jump; hL|hR UpAtk; BasicAtk",
         "t<0.3 UpAtk; t<0.6 Jump; hL|hR UpAtk; BasicAtk"},
        {"UpAttack", "t<0.1 RandomAtk; t<0.5 Jump; RandomAtk", "t<0.1 [hL|hR UpAtk; BasicAtk]; t<0.6 Jump; hL|hR UpAtk; BasicAtk",
         "t<0.2 UpAtk; t<0.7 Jump; hL|hR UpAtk; BasicAtk"},
        {"UpAttack2", "t<0.3 UpAtk; t<0.8 Jump; RandomAtk", "t<0.3 UpAtk; t<0.8 Jump; RandomAtk",
         "t<0.3 UpAtk; t<0.8 Jump; RandomAtk"},
        {"BasicAttack", "DownAtk", "t<0.2 BasicAtk, go on; t<0.6 Roll; hL|hR UpAtk; RandomAtkButDownAtk",
         "t<0.2 BasicAtk, go on; t<0.6 Roll; hL|hR UpAtk; BasicAtk"},
        {"BasicAttack2", "t<0.6 Block; RandomAtk", "t<0.6 Jump; hL|hR UpAtk; RandomAtkButDownAtk", "MoveToSide"},
        {"RightAttack", "t<0.1 RandomAtkSide; t<0.6 Block; UpAtk", "RandomAtkStrong", "MoveFront"},
        {"LeftAttack", "t<0.1 RandomAtkSide; t<0.6 Block; UpAtk", "RandomAtkStrong", "MoveToSide"},
        {"JumpR", "hL UpAtk; hR DownAtk; SideAtkL", "hL UpAtk; hR DownAtk; t<0.5 SideAtkL; MoveToSide", "hL|hR UpAtk; SideAtkL"},
        {"JumpL", "hL UpAtk; hR DownAtk; SideAtkR", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide", "hL|hR UpAtk; SideAtkR"},
        {"roll", "hL UpAtk; hR DownAtk; SideAtkR", "DownAtk", nullptr},
        {"hit1", "hL|hR UpAtk; BasicAtk", "hL|hR UpAtk; BasicAtk", nullptr},
        {"Weak", "UpAtk", kWeakRule, kWeakRule},
        {"fallback", "hL UpAtk; hR DownAtk; dir=1 RandomAtk; MoveToSide", "MoveFront", kFarMovementRule},
    }};

const Matchup kFireVsLight = {
    .model = &kFireVsFire,
    .special = "t<0.75 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.1 BasicAtk; t<0.5 Block; RandomAtk", "t<0.1 BasicAtk; t<0.6 Block; RandomAtkButDownAtk",
         "t<0.3 UpAtk, go on; t<0.6 Jump; RandomAtkButDownAtk"},
        {"UpAttack", "t<0.2 BasicAtk; t<0.8 Block; RandomAtk", "t<0.2 BasicAtk; t<0.6 Jump; RandomAtkButDownAtk",
         "t<0.2 UpAtk, go on; t<0.5 Jump; RandomAtkButDownAtk"},
        {"BasicAttack", "t<0.6 DownAtk; RandomAtk", "t<0.2 MoveToSide; t<0.6 Roll; RandomAtkButDownAtk", "t<0.5 BasicAtk; Roll"},
        {"BasicAttack2", "t<0.8 Block; RandomAtk", "t<0.3 DownAtk; t<0.8 Jump; RandomAtkButDownAtk", nullptr},
        {"RightAttack, LeftAttack", "Block", "BasicAtk", "BasicAtk"},
        {"JumpR, JumpL", "model", "model", "model"},
        {"roll", "RandomAtkSide", "RandomAtkStrong", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "UpAtk", kWeakRule, kWeakRule},
        {"fallback", "model", "model", "model"},
    }};

// --- earth CPUs ---

const Matchup kEarthVsEarth = {
    .special = "t<0.75 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.6 Block; RandomAtk", "t<0.5 Jump; RandomAtk", "t<0.7 MoveToSide; BasicAtk"},
        {"UpAttack", "t<0.2 BackFlip; SideAtkL", "t<0.15 MoveToSide; t<0.4 RandomAtkSide; RandomAtk",
         "t<0.3 MoveToSide; t<0.8 Roll; RandomAtkFront"},
        {"BasicAttack", "t<0.65 Block; RandomAtk", "t<0.6 Roll; RandomAtk", "t<0.5 Jump; MoveToSide"},
        {"BasicAttack2", "t<0.6 Block; RandomAtk", "t<0.6 Jump; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.45 Roll; RandomAtk", "dir!=1 RandomAtkSide; t<0.35 Roll; RandomAtk",
         "t<0.3 MoveFront; t<0.6 Roll; RandomAtk"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "RandomAtkFront", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "RandomAtk", nullptr},
        {"Weak", "DownAtk", "RandomAtkFront", "RandomAtkFront"},
        {"fallback", kEarthCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kEarthVsFire = {
    .special = "t<0.85 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.1 RandomAtkFront, go on; t<0.7 Block; UpAtk", "RandomAtkStrong", "RandomAtk"},
        {"UpAttack", "t<0.2 RandomAtkFront, go on; t<0.6 Jump; RandomAtkFront", "t<0.55 MoveToSide; BasicAtk",
         "t<0.6 MoveToSide; RandomAtk"},
        {"BasicAttack", "RandomAtkSide", "t<0.3 RandomAtkFront; RandomAtkSide", "Roll"},
        {"BasicAttack2", "t<0.6 Block; RandomAtk", "t<0.6 Jump; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.1 RandomAtkFront; t<0.6 Block; RandomAtkFront", "RandomAtkFront", "RandomAtk"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "RandomAtkFront", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "DownAtk", "DownAtk", "dir=1 BasicAtk; DownAtk"},
        {"fallback", kEarthCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kEarthVsAir = {
    .special = "Jump",
    .rows = {
        {"DownAttack", "UpAtk", "t<0.3 MoveToSide; UpAtk", "UpAtk"},
        {"UpAttack2", "Block", "Block", nullptr},
        {"UpAttack", "t<0.3 BasicAtk; SideAtkR", "t<0.2 MoveToSide; SideAtkR", "t<0.4 MoveToSide; t<0.7 Roll; RandomAtk"},
        {"BasicAttack", "t<0.1 BasicAtk; t<0.6 Block; dir=1 BasicAtk; DownAtk",
         "t<0.2 DownAtk; t<0.6 MoveToSide; dir=1 BasicAtk; DownAtk", "t<0.5 MoveToSide; RandomAtk"},
        {"BasicAttack2", "t<0.6 RandomAtkSide; RandomAtk", "t<0.6 Roll; RandomAtk", "RandomAtkSide"},
        {"RightAttack, LeftAttack", "t<0.4 Roll; RandomAtk", "RandomAtkSide", "t<0.5 MoveToSide; t<0.7 Roll; RandomAtk"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "RandomAtkFront", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "DownAtk", "DownAtk", "BasicAtk"},
        {"fallback", kEarthCloseFallback, "MoveFront", kFarMovementRule},
    }};

// Most rows end in the shield answer "hL UpAtk; hR DownAtk; X".
const Matchup kEarthVsWater = {
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.1 RandomAtkFront; t<0.8 Block; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.2 Jump, go on; t<0.6 Block; hL UpAtk; hR DownAtk; BasicAtk", "UpAtk"},
        {"UpAttack", "t<0.1 [hL UpAtk; hR DownAtk; BasicAtk]; t<0.5 Jump; hL UpAtk; hR DownAtk; RandomAtkFront",
         "t<0.1 [hL UpAtk; hR DownAtk; BasicAtk]; t<0.2 MoveToSide; t<0.5 Jump; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.3 UpAtk; t<0.7 Jump; hL|hR MoveFront; BasicAtk"},
        {"BasicAttack", "t<0.6 RandomAtkSide; hL UpAtk; hR DownAtk; RandomAtk",
         "t<0.3 RandomAtkSide, go on; t<0.6 Roll; hL UpAtk; hR DownAtk; RandomAtk", "t<0.3 MoveToSide; Roll"},
        {"BasicAttack2", "t<0.6 Block; hL UpAtk; hR DownAtk; RandomAtk", "t<0.6 Jump; hL UpAtk; hR DownAtk; RandomAtk",
         "MoveToSide"},
        {"RightAttack", "t<0.6 Block; RandomAtkFront", "t<0.6 DownAtk; hL UpAtk; hR DownAtk; RandomAtk", nullptr},
        {"LeftAttack", "RandomAtkFront", "t<0.6 UpAtk; hL UpAtk; hR DownAtk; RandomAtk", nullptr},
        {"JumpR, JumpL", "UpAtk", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide", "MoveFront"},
        {"roll", "DownAtk", "DownAtk", nullptr},
        {"hit1", "hL UpAtk; hR DownAtk; BasicAtk", "hL|hR UpAtk; BasicAtk", nullptr},
        {"Weak", "hL|hR UpAtk; DownAtk", "hL|hR UpAtk; dir=1 BasicAtk; DownAtk", "hL UpAtk; hR DownAtk; dir=1 BasicAtk; DownAtk"},
        {"fallback", "hL|hR UpAtk; RandomAtkFront", "MoveFront", kFarMovementRule},
    }};

const Matchup kEarthVsLight = {
    .special = "t<0.85 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.2 BasicAtk; t<0.6 Block; RandomAtkFront", "t<0.1 UpAtk; t<0.7 Block; RandomAtkFront",
         "t<0.3 UpAtk; t<0.6 Jump; RandomAtk"},
        {"UpAttack", "t<0.2 BasicAtk; t<0.7 Block; RandomAtkFront", "t<0.5 Jump; BasicAtk", "t<0.45 Jump; BasicAtk"},
        {"BasicAttack", "t<0.5 RandomAtkSide; RandomAtkFront", "t<0.5 Roll; RandomAtkFront", "t<0.2 DownAtk; t<0.7 Roll; RandomAtk"},
        {"BasicAttack2", "t<0.8 Block; RandomAtkFront", "t<0.8 Jump; RandomAtkFront", "MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.6 Block; RandomAtkFront", "BasicAtk", "BasicAtk"},
        {"JumpR", "RandomAtkFront", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "RandomAtkFront", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "RandomAtkFront", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "DownAtk", "dir=1 BasicAtk; DownAtk", "dir=1 BasicAtk; DownAtk"},
        {"fallback", kEarthCloseFallback, "MoveFront", kFarMovementRule},
    }};

// --- air CPUs ---

const Matchup kAirVsEarth = {
    .special = "t<0.75 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.5 Block; RandomAtk", "t<0.6 Block; RandomAtk", "t<0.5 MoveToSide; RandomAtkFront"},
        {"UpAttack", "DownAtk", "t<0.15 MoveToSide; DownAtk", "t<0.3 MoveToSide; t<0.6 Roll; RandomAtk"},
        {"BasicAttack", "t<0.5 Block; RandomAtk", "t<0.4 Roll; RandomAtk", "t<0.7 MoveToSide; RandomAtkFront"},
        {"BasicAttack2", "t<0.5 Block; RandomAtk", "t<0.5 Jump; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "DownAtk", "DownAtk", "Roll"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.4 SideAtkL; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"roll", "BasicAtk", "BasicAtk", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kAirWeak, kAirWeak, kAirWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// At close range the middle band answers as well, after the close band.
const Matchup kAirVsAir = {
    .special = "t<0.75 Jump; RandomAtk",
    .closeThenMiddle = true,
    .rows = {
        {"DownAttack", "t<0.2 BasicAtk, go on; t<0.7 Block; RandomAtk", "t<0.3 MoveToSide; t<0.5 Jump; RandomAtk",
         "t<0.4 UpAtk; t<0.6 MoveToSide; t<0.7 Jump; MoveFront"},
        {"UpAttack2", "Block", "Block", nullptr},
        {"UpAttack", "t<0.2 BasicAtk, go on; t<0.7 DownAtk; RandomAtk", "t<0.2 BasicAtk, go on; t<0.7 DownAtk; RandomAtk",
         "t<0.4 MoveToSide; t<0.6 Roll; RandomAtk"},
        {"BasicAttack", "t<0.4 Block; RandomAtk", "t<0.6 MoveToSide; RandomAtk", "t<0.9 MoveToSide; RandomAtkFront"},
        {"BasicAttack2", "t<0.6 DownAtk; RandomAtk", "t<0.6 DownAtk; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "DownAtk", "DownAtk", "t<0.3 MoveToSide; t<0.7 Roll; RandomAtk"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "BasicAtk", "none", nullptr},
        {"hit1", "RandomAtkSide", "dir=1 BasicAtk; DownAtk", nullptr},
        {"Weak", kAirWeak, kAirWeak, kAirWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kAirVsFire = {
    .special = "t<0.9 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.2 BasicAtk; t<0.7 Block; RandomAtk", "t<0.9 Block; RandomAtk", "UpAtk"},
        {"UpAttack", "t<0.2 BasicAtk; t<0.5 Jump; RandomAtk", "t<0.2 MoveToSide; t<0.4 Jump; BasicAtk",
         "t<0.55 MoveToSide; BasicAtk"},
        {"BasicAttack", "DownAtk", "DownAtk", "Roll"},
        {"BasicAttack2", "t<0.6 Block; RandomAtk", "t<0.6 Jump; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.6 Block; RandomAtk", "RandomAtkFront", "RandomAtkFront"},
        {"JumpR", "UpAtk", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"JumpL", "UpAtk", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"roll", "none", "none", nullptr},
        {"hit1", "RandomAtk", "RandomAtkFront", nullptr},
        {"Weak", kAirWeak, kAirWeak, kAirWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kAirVsWater = {
    .special = "t<0.9 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.2 BasicAtk; t<0.7 Jump; RandomAtk", "t<0.1 BasicAtk; t<0.7 Block; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.7 MoveToSide; hL UpAtk; hR DownAtk; BasicAtk"},
        {"UpAttack", "t<0.2 [hL UpAtk; hR DownAtk; BasicAtk]; t<0.6 Jump; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.1 [hL|hR UpAtk; BasicAtk], go on; t<0.25 MoveToSide; t<0.6 Jump; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.1 UpAtk, go on; t<0.3 MoveToSide; t<0.6 Jump; hL UpAtk; hR DownAtk; BasicAtk"},
        {"BasicAttack", "DownAtk", "t<0.2 MoveToSide; t<0.6 DownAtk; hL UpAtk; hR DownAtk; RandomAtk", "Roll"},
        {"BasicAttack2", "t<0.6 Block; hL UpAtk; hR DownAtk; BasicAtk", "t<0.6 Jump; hL UpAtk; hR DownAtk; BasicAtk", "MoveToSide"},
        {"RightAttack", "DownAtk", "RandomAtkStrong", "RandomAtkStrong"},
        {"LeftAttack", "t<0.2 BasicAtk; t<0.7 Block; hL UpAtk; hR DownAtk; dir=1 RandomAtk; MoveToSide", "RandomAtkStrong",
         "RandomAtkStrong"},
        {"JumpR", "UpAtk", "hL UpAtk; hR DownAtk; t<0.5 SideAtkL; MoveToSide", "hL UpAtk; hR DownAtk; t<0.5 SideAtkL; MoveToSide"},
        {"JumpL", "UpAtk", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide"},
        {"roll", "none", "none", nullptr},
        {"hit1", "hL UpAtk; hR DownAtk; BasicAtk", "hL UpAtk; hR DownAtk; RandomAtkFront", nullptr},
        {"Weak", "hL UpAtk; hR DownAtk; dir=1 BasicAtk; DownAtk", "hL UpAtk; hR DownAtk; dir=1 BasicAtk; DownAtk",
         "hL UpAtk; hR DownAtk; dir=1 BasicAtk; DownAtk"},
        {"fallback", "hL UpAtk; hR DownAtk; BasicAtk", "hL|hR UpAtk; MoveFront", kFarMovementRule},
    }};

const Matchup kAirVsLight = {
    .special = "t<0.9 Jump; RandomAtk",
    .rows = {
        {"DownAttack", "t<0.1 RandomAtkSide; t<0.6 Block; RandomAtk", "t<0.1 RandomAtkSide; t<0.7 Block; RandomAtk",
         "t<0.5 MoveToSide; t<0.7 Jump; MoveToSide"},
        {"UpAttack", "t<0.2 RandomAtkSide; t<0.4 BackFlip; t<0.6 Jump; RandomAtk", "t<0.1 BasicAtk; t<0.3 MoveToSide; t<0.7 Jump; BasicAtk",
         "t<0.1 UpAtk; t<0.4 MoveToSide; t<0.7 Jump; MoveToSide"},
        {"BasicAttack", "DownAtk", "DownAtk", "t<0.4 MoveToSide; t<0.5 Roll; MoveFront then t<0.2 RandomAtkFront; MoveToSide"},
        {"BasicAttack2", "t<0.8 Block; RandomAtk", "t<0.2 DownAtk; t<0.8 Jump; RandomAtk", nullptr},
        {"RightAttack, LeftAttack", "t<0.8 Block; RandomAtk", "RandomAtk", "RandomAtkFront"},
        {"JumpR, JumpL", "DownAtk", "MoveFront", "MoveFront"},
        {"roll", "none", "none", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kAirWeak, kAirWeak, kAirWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// --- water CPUs: "oL"/"oR" the CPU's own left/right side shield is out ---

const Matchup kWaterVsFire = {
    .special = kWaterSpecial,
    .rows = {
        {"DownAttack", "t<0.2 SideAtkR; t<0.7 [oL RandomAtk; Block]; RandomAtk", "t<0.1 MoveToSide; t<0.9 [oL RandomAtk; Block]; RandomAtk",
         "UpAtk"},
        {"UpAttack", "t<0.2 SideAtkR; t<0.5 Jump; RandomAtk", "t<0.2 MoveToSide; t<0.6 Jump; RandomAtk", "t<0.7 MoveToSide; BasicAtk"},
        {"BasicAttack", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; Roll"},
        {"BasicAttack2", "oL|oR RandomAtk; t<0.6 Block; RandomAtk", "oL|oR RandomAtk; t<0.6 Jump; RandomAtk",
         "oL|oR RandomAtk; t<0.2 UpAtk; MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.2 SideAtkR; t<0.7 [oR RandomAtk; Block]; RandomAtk", "RandomAtk", "RandomAtk"},
        {"JumpR", "RandomAtk", "RandomAtkSide", "SideAtkL"},
        {"JumpL", "RandomAtk", "RandomAtkSide", "SideAtkR"},
        {"roll", "SideAtkR", "none", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kWaterCloseWeak, kWaterWeak, kWaterWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kWaterVsEarth = {
    .special = kWaterSpecial,
    .rows = {
        {"DownAttack", "t<0.6 Block; RandomAtk", "oL|oR RandomAtk; t<0.5 Jump; RandomAtk", "MoveToSide"},
        {"UpAttack", "d<3 BackFlip; SideAtkR", "t<0.1 MoveToSide; t<0.5 SideAtkR; RandomAtk", "t<0.2 MoveToSide; t<0.5 Roll; RandomAtk"},
        {"BasicAttack", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; t<0.5 Jump; RandomAtk",
         "oL|oR RandomAtk; t<0.9 MoveToSide; SideAtkR"},
        {"BasicAttack2", "oL|oR RandomAtk; t<0.6 Block; RandomAtk", "oL|oR RandomAtk; t<0.6 Jump; RandomAtk", "MoveToSide"},
        {"RightAttack, LeftAttack", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR"},
        {"JumpR, JumpL", "RandomAtkSide", "RandomAtkSide", "RandomAtkSide"},
        {"roll", "RandomAtkSide", nullptr, nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kWaterCloseWeak, kWaterWeak, kWaterWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// At close range the middle band answers as well, after the close band.
const Matchup kWaterVsAir = {
    .special = kWaterSpecial,
    .closeThenMiddle = true,
    .rows = {
        {"DownAttack", "oL RandomAtk; t<0.4 Jump; RandomAtk", "oL RandomAtk; t<0.2 MoveToSide; t<0.45 Jump; RandomAtk",
         "oL UpAtk; t<0.3 UpAtk; t<0.7 Jump; MoveToSide"},
        {"UpAttack2", "Block", "Block", nullptr},
        {"UpAttack", "t<0.1 MoveToSide; t<0.5 SideAtkR; BasicAtk", "t<0.2 MoveToSide; t<0.4 Roll; RandomAtk",
         "t<0.3 MoveToSide; t<0.7 Roll; RandomAtk"},
        {"BasicAttack", "oL|oR RandomAtk; t<0.2 SideAtkR; t<0.7 Block; RandomAtk", "oL|oR RandomAtk; SideAtkR",
         "oL|oR RandomAtk; MoveToSide"},
        {"BasicAttack2", "oL|oR RandomAtk; t<0.6 SideAtkR; RandomAtk", "oL|oR RandomAtk; t<0.8 SideAtkR; RandomAtk",
         "oL|oR RandomAtk; t<0.7 Roll; RandomAtk"},
        {"RightAttack, LeftAttack", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR"},
        {"JumpR, JumpL", "RandomAtkSide", "RandomAtkSide", "RandomAtkSide"},
        {"roll", "RandomAtkSide", nullptr, nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kWaterCloseWeak, kWaterWeak, kWaterWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// At close range the middle band answers as well; a few rows read the opponent's shields too.
const Matchup kWaterVsWater = {
    .special = kWaterSpecial,
    .closeThenMiddle = true,
    .rows = {
        {"DownAttack", "oL UpAtk; t<0.2 SideAtkR; t<0.6 Block; RandomAtk", "oL UpAtk; t<0.2 MoveToSide; t<0.8 Block; RandomAtk",
         "oL UpAtk; t<0.1 UpAtk; t<0.5 Jump; hL UpAtk; hR DownAtk; BasicAtk"},
        {"UpAttack", "t<0.2 SideAtkR; t<0.6 Jump; RandomAtk", "t<0.1 BasicAtk; t<0.3 MoveToSide; t<0.6 Jump; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.4 MoveToSide; t<0.7 Jump; hL UpAtk; hR DownAtk; BasicAtk"},
        {"BasicAttack", "oL|oR RandomAtk; t<0.4 Roll; RandomAtk", "oL|oR RandomAtk; t<0.1 MoveToSide; t<0.6 Roll; RandomAtk",
         "oL|oR UpAtk; Roll"},
        {"BasicAttack2", "oL|oR RandomAtk; t<0.6 Block; RandomAtk", "oL|oR RandomAtk; t<0.7 Jump; RandomAtk",
         "oL|oR RandomAtk; t<0.4 SideAtkR; MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.4 Block; RandomAtk", "RandomAtkStrong", "UpAtk"},
        {"JumpR, JumpL", "RandomAtkSide", "RandomAtkSide", "RandomAtkSide"},
        {"roll", nullptr, nullptr, nullptr},
        {"hit1", "RandomAtk", "set!=0 BasicAtk; DownAtk", nullptr},
        {"Weak", "RandomAtk", kWaterWeak, kWaterWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kWaterVsLight = {
    .special = kWaterSpecial,
    .rows = {
        {"DownAttack", "t<0.3 SideAtkR; t<0.7 Block; RandomAtk", "oL RandomAtk; t<0.2 BasicAtk; t<0.8 Block; RandomAtk",
         "t<0.5 Jump; MoveToSide"},
        {"UpAttack", "t<0.3 SideAtkR; t<0.6 Jump; RandomAtk", "t<0.2 BasicAtk; t<0.5 Jump; RandomAtk", "t<0.6 Jump; BasicAtk"},
        {"BasicAttack", "oL|oR RandomAtk; SideAtkR", "oL|oR RandomAtk; SideAtkR",
         "oL|oR RandomAtk; t<0.4 Jump; MoveToSide then oL|oR RandomAtk; SideAtkR"},
        {"BasicAttack2", "oL|oR RandomAtk; t<0.8 Block; RandomAtk", "oL|oR RandomAtk; t<0.3 SideAtkR; t<0.8 Jump; RandomAtk",
         "oL|oR RandomAtk; t<0.2 UpAtk; MoveToSide then rest"},
        {"RightAttack, LeftAttack", "oL|oR RandomAtk; t<0.7 Block; RandomAtk", "RandomAtk", "MoveFront"},
        {"JumpR, JumpL", "RandomAtkSide", "RandomAtkSide", "RandomAtkSide"},
        {"roll", nullptr, nullptr, nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", kWaterCloseWeak, kWaterWeak, kWaterWeak},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// --- light CPUs ---

// Its close band has no edge escape, and no answer to a state it does not name, weak or not.
const Matchup kLightVsWater = {
    .special = "Jump",
    .closeEdgeEscape = false,
    .rows = {
        {"DownAttack", "t<0.8 Block; hL UpAtk; hR DownAtk; BasicAtk", "t<0.8 Block; hL UpAtk; hR DownAtk; BasicAtk",
         "t<0.3 UpAtk; t<0.6 Jump; UpAtk"},
        {"UpAttack", "t<0.2 SideAtkL; t<0.5 Jump; hL UpAtk; hR DownAtk; RandomAtk",
         "t<0.3 MoveToSide; t<0.6 Jump; hL UpAtk; hR DownAtk; RandomAtkFront", "t<0.4 MoveToSide; t<0.7 Jump; hL|hR UpAtk; BasicAtk"},
        {"BasicAttack", "t<0.6 Roll; hL UpAtk; hR DownAtk; dir=1 RandomAtk; MoveToSide", "t<0.6 Roll; hL UpAtk; hR DownAtk; RandomAtkFront",
         "t<0.6 Roll; hL|hR UpAtk; BasicAtk then rest"},
        {"BasicAttack2", "t<0.6 Block; hL UpAtk; hR DownAtk; dir=1 RandomAtk; MoveToSide",
         "t<0.6 Jump; hL UpAtk; hR DownAtk; RandomAtkFront", "t<0.2 DownAtk, go on; t<0.8 MoveToSide; hL|hR UpAtk; BasicAtk"},
        {"RightAttack, LeftAttack", "t<0.8 Block; SideAtkL", "UpAtk", "UpAtk"},
        {"JumpR", "none", "hL UpAtk; hR DownAtk; t<0.5 SideAtkL; MoveToSide", "hL UpAtk; hR DownAtk; t<0.5 SideAtkL; MoveToSide"},
        {"JumpL", "none", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide", "hL UpAtk; hR DownAtk; t<0.5 SideAtkR; MoveToSide"},
        {"roll", "none", "DownAtk", "none"},
        {"hit1", "none", "hL|hR UpAtk; BasicAtk", nullptr},
        {"Weak", "none", "dir=1 UpAtk; DownAtk", "dir=1 UpAtk; DownAtk"},
        {"fallback", "none", "MoveFront", kFarMovementRule},
    }};

const Matchup kLightVsFire = {
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.3 RandomAtkSide; Block", "t<0.3 UpAtk; Block", "UpAtk"},
        {"UpAttack", "t<0.2 RandomAtkSide; t<0.6 Jump; RandomAtk", "t<0.3 Jump; RandomAtkFront", "t<0.6 MoveToSide; RandomAtkFront"},
        {"BasicAttack", "t<0.8 Roll; BasicAtk", "Roll", "Roll"},
        {"BasicAttack2", "t<0.6 Block; BasicAtk", "t<0.6 Jump; RandomAtkFront", "t<0.2 DownAtk; MoveToSide"},
        {"RightAttack, LeftAttack", "t<0.1 RandomAtkSide; Block", "RandomAtkFront", "RandomAtkFront"},
        {"JumpR", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"JumpL", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"roll", "RandomAtk", "RandomAtk", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", "dir=1 UpAtk; DownAtk", "RandomAtkStrong", "dir=1 UpAtk; DownAtk"},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kLightVsEarth = {
    .special = "Jump",
    .rows = {
        {"DownAttack", "t<0.3 Jump; Block", "t<0.3 Jump; Block", "t<0.3 UpAtk; t<0.7 MoveToSide; RandomAtk"},
        {"UpAttack", "t<0.3 BackFlip; RandomAtk", "t<0.2 MoveToSide; t<0.4 Jump; RandomAtk", "t<0.3 MoveToSide; t<0.6 Roll; RandomAtk"},
        {"BasicAttack", "RandomAtkSide", "BasicAtk", "t<0.9 MoveToSide; BasicAtk"},
        {"BasicAttack2", "t<0.6 Block; BasicAtk", "t<0.6 Jump; RandomAtkFront", "MoveToSide"},
        {"RightAttack, LeftAttack", "RandomAtk", "DownAtk", "DownAtk"},
        {"JumpR", "SideAtkL", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"JumpL", "SideAtkR", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"roll", "RandomAtkStrong", "DownAtk", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", "dir=1 UpAtk; DownAtk", "dir=1 UpAtk; DownAtk", "dir=1 UpAtk; DownAtk"},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

const Matchup kLightVsAir = {
    .special = "t<0.9 Block; Jump",
    .rows = {
        {"DownAttack", "t<0.1 UpAtk; t<0.8 Block; RandomAtk", "t<0.3 UpAtk; Block", "t<0.3 UpAtk; Jump"},
        {"UpAttack2", "Block", "Block", nullptr},
        {"UpAttack", "t<0.2 [RandomAtkSide then Roll]; t<0.5 Roll; RandomAtk", "t<0.2 MoveToSide; t<0.5 Roll; RandomAtk",
         "t<0.4 MoveToSide; t<0.6 Roll; RandomAtk"},
        {"BasicAttack", "t<0.1 [RandomAtkSide then Block]; t<0.7 Block; RandomAtk", "BasicAtk", "t<0.9 MoveToSide; BasicAtk"},
        {"BasicAttack2", "t<0.4 Roll; RandomAtkFront", "t<0.5 Roll; BasicAtk", "t<0.6 Roll; RandomAtkFront"},
        {"RightAttack, LeftAttack", "t<0.4 Roll; RandomAtk", "t<0.2 [MoveToSide then Roll]; t<0.4 Roll; RandomAtkFront", "Roll"},
        {"JumpR", "SideAtkR", "t<0.5 SideAtkR; MoveToSide", "t<0.5 SideAtkR; MoveToSide"},
        {"JumpL", "SideAtkL", "t<0.5 SideAtkL; MoveToSide", "t<0.5 SideAtkL; MoveToSide"},
        {"roll", "RandomAtk", "DownAtk", nullptr},
        {"hit1", "RandomAtk", "RandomAtk", nullptr},
        {"Weak", "dir=1 UpAtk; DownAtk", "RandomAtkStrong", "dir=1 UpAtk; DownAtk"},
        {"fallback", "RandomAtk", "MoveFront", kFarMovementRule},
    }};

// No answer of its own to the opponent's special.
const Matchup kLightVsLight = {
    .rows = {
        {"DownAttack", "t<0.2 RandomAtkSide; Block", "t<0.2 BasicAtk; t<0.7 Block; BasicAtk",
         "t<0.1 UpAtk; t<0.3 MoveToSide; t<0.5 Jump; RandomAtk"},
        {"UpAttack", "t<0.2 RandomAtkSide; t<0.8 Block; RandomAtk", "t<0.1 BasicAtk; t<0.2 MoveToSide; t<0.6 Jump; RandomAtk",
         "t<0.35 MoveToSide; t<0.7 Jump; RandomAtk"},
        {"BasicAttack", "t<0.5 Roll; RandomAtk", "t<0.4 [MoveToSide then Roll]; t<0.6 Roll; RandomAtk", "Roll"},
        {"BasicAttack2", "t<0.6 Block; BasicAtk", "t<0.8 Jump; RandomAtkFront",
         "t<0.6 [DownAtk then MoveToSide]; t<0.8 MoveToSide; RandomAtkFront"},
        {"RightAttack, LeftAttack", "t<0.5 Block; RandomAtk", "RandomAtkFront", "UpAtk"},
        {"JumpR", "SideAtkL", "t<0.5 SideAtkL; MoveToSide", "t<0.5 MoveFront; MoveToSide"},
        {"JumpL", "SideAtkR", "t<0.5 SideAtkR; MoveToSide", "t<0.5 MoveFront; MoveToSide"},
        {"roll", "RandomAtk", "DownAtk", nullptr},
        {"hit1", "BasicAtk", "BasicAtk", nullptr},
        {"Weak", "RandomAtkStrong", "UpAtk", "UpAtk"},
        {"fallback", kCloseFallback, "MoveFront", kFarMovementRule},
    }};

// --- the stand-alone routines: two bands each, near and far ---

// "Jump L" and "Jump R" are written with a blank, as this routine names them; the fighters' state
// machines call their side jumps "JumpL" and "JumpR", so these rows never answer.
const Matchup kHard = {
    .closeBelow = 14.f,
    .farFrom = 14.f,
    .rows = {
        {"DownAttack", "t<0.7 Block; UpAtk", nullptr, "UpAtk"},
        {"UpAttack", "t<0.7 Jump; BasicAtk", nullptr, "t<0.55 Jump; RandomAtk"},
        {"BasicAttack", "dir=1 MoveToSide; DownAtk", nullptr, "d>20 [t<0.9 MoveFront; MoveToSide]; Roll"},
        {"Jump L", "SideAtkR", nullptr, nullptr},
        {"Jump R", "SideAtkL", nullptr, nullptr},
        {"roll", "DownAtk", nullptr, nullptr},
        {"hit1", "UpAtk", nullptr, nullptr},
        {"Weak", "DownAtk", nullptr, "MoveFront"},
        {"fallback", "RandomAtk", nullptr, "back [h=0 RandomAtk; none]; MoveToSide"},
    }};

// "Jump L" and "Jump R" never answer, as in Hard.
const Matchup kLegend = {
    .closeBelow = 9.f,
    .farFrom = 9.f,
    .rows = {
        {"DownAttack", "UpAtk", nullptr, "UpAtk"},
        {"UpAttack", "BasicAtk", nullptr, "t<0.55 MoveToSide; BasicAtk"},
        {"BasicAttack", "DownAtk", nullptr, "d<15 DownAtk; Roll"},
        {"Jump L", "SideAtkR", nullptr, nullptr},
        {"Jump R", "SideAtkL", nullptr, nullptr},
        {"roll", "DownAtk", nullptr, nullptr},
        {"hit1", "BasicAtk", nullptr, "BasicAtk"},
        {"Weak", "UpAtk", nullptr, "d<12 none; UpAtk"},
        {"fallback", "RandomAtk", nullptr, "back [h>0 SideAtkL; h<0 SideAtkR; BasicAtk]; MoveFront"},
    }};

// By the move number `easyMove`, after a back flip when close.
extern const char* const kNoob;
const char* const kNoob =
    "d<5 BackFlip, go on; move=1 BasicAtk; move=2 RandomAtk; move=3|move=4 MoveFront; move=5 Jump; "
    "move=6 [d>10 Roll; BackFlip]; MoveToSide";
constexpr const char* kEasy =
    "d<5 BackFlip, go on; move=1 BasicAtk; move=2 [dir=1 UpAtk; DownAtk]; move=3 [dir=1 SideAtkL; SideAtkR]; "
    "move=4 MoveFront; move=5 Jump; move=6 [d>10 Roll; BackFlip]; MoveToSide";

const std::vector<const Matchup*> kMatchups = {
    &kFireVsFire,   &kFireVsEarth,  &kFireVsAir,   &kFireVsWater,   &kFireVsLight,  &kEarthVsFire, &kEarthVsEarth,
    &kEarthVsAir,   &kEarthVsWater, &kEarthVsLight, &kAirVsFire,    &kAirVsEarth,   &kAirVsAir,    &kAirVsWater,
    &kAirVsLight,   &kWaterVsFire,  &kWaterVsEarth, &kWaterVsAir,   &kWaterVsWater, &kWaterVsLight, &kLightVsFire,
    &kLightVsEarth, &kLightVsAir,   &kLightVsWater, &kLightVsLight, &kHard,         &kLegend,
};
const std::vector<const char*> kMoveNumberRoutines = {kNoob, kEasy};

}  // namespace tactics

void AI::Legend() { PlayMatchup(tactics::kLegend); }
void AI::Hard() { PlayMatchup(tactics::kHard); }
void AI::Easy() {
  restore();
  Play(tactics::kEasy);
}
void AI::FireVsFire() { PlayMatchup(tactics::kFireVsFire); }
void AI::FireVsEarth() { PlayMatchup(tactics::kFireVsEarth); }
void AI::FireVsAir() { PlayMatchup(tactics::kFireVsAir); }
void AI::FireVsWater() { PlayMatchup(tactics::kFireVsWater); }
void AI::FireVsLight() { PlayMatchup(tactics::kFireVsLight); }
void AI::EarthVsFire() { PlayMatchup(tactics::kEarthVsFire); }
void AI::EarthVsEarth() { PlayMatchup(tactics::kEarthVsEarth); }
void AI::EarthVsAir() { PlayMatchup(tactics::kEarthVsAir); }
void AI::EarthVsWater() { PlayMatchup(tactics::kEarthVsWater); }
void AI::EarthVsLight() { PlayMatchup(tactics::kEarthVsLight); }
void AI::AirVsFire() { PlayMatchup(tactics::kAirVsFire); }
void AI::AirVsEarth() { PlayMatchup(tactics::kAirVsEarth); }
void AI::AirVsAir() { PlayMatchup(tactics::kAirVsAir); }
void AI::AirVsWater() { PlayMatchup(tactics::kAirVsWater); }
void AI::AirVsLight() { PlayMatchup(tactics::kAirVsLight); }
void AI::WaterVsFire() { PlayMatchup(tactics::kWaterVsFire); }
void AI::WaterVsEarth() { PlayMatchup(tactics::kWaterVsEarth); }
void AI::WaterVsAir() { PlayMatchup(tactics::kWaterVsAir); }
void AI::WaterVsWater() { PlayMatchup(tactics::kWaterVsWater); }
void AI::WaterVsLight() { PlayMatchup(tactics::kWaterVsLight); }
void AI::LightVsFire() { PlayMatchup(tactics::kLightVsFire); }
void AI::LightVsEarth() { PlayMatchup(tactics::kLightVsEarth); }
void AI::LightVsAir() { PlayMatchup(tactics::kLightVsAir); }
void AI::LightVsWater() { PlayMatchup(tactics::kLightVsWater); }
void AI::LightVsLight() { PlayMatchup(tactics::kLightVsLight); }

}  // namespace vantor
