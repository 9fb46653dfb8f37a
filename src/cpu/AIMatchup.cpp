// The element-aware matchup layer: its entry by the points, its three levels, the dispatch of the
// strongest level to the routine of the (CPU element, opponent element) pair, the pair routines
// and the stand-alone routines Hard, Easy and Legend, each played from its table in the tactic
// book. Nothing in the game calls the entry or the stand-alone routines; content may, by name.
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
  Play(TacticBook::Get().Routine("Noob"));
}

void AI::Legend() { PlayMatchup("Legend"); }
void AI::Hard() { PlayMatchup("Hard"); }
void AI::Easy() {
  restore();
  Play(TacticBook::Get().Routine("Easy"));
}
void AI::FireVsFire() { PlayMatchup("FireVsFire"); }
void AI::FireVsEarth() { PlayMatchup("FireVsEarth"); }
void AI::FireVsAir() { PlayMatchup("FireVsAir"); }
void AI::FireVsWater() { PlayMatchup("FireVsWater"); }
void AI::FireVsLight() { PlayMatchup("FireVsLight"); }
void AI::EarthVsFire() { PlayMatchup("EarthVsFire"); }
void AI::EarthVsEarth() { PlayMatchup("EarthVsEarth"); }
void AI::EarthVsAir() { PlayMatchup("EarthVsAir"); }
void AI::EarthVsWater() { PlayMatchup("EarthVsWater"); }
void AI::EarthVsLight() { PlayMatchup("EarthVsLight"); }
void AI::AirVsFire() { PlayMatchup("AirVsFire"); }
void AI::AirVsEarth() { PlayMatchup("AirVsEarth"); }
void AI::AirVsAir() { PlayMatchup("AirVsAir"); }
void AI::AirVsWater() { PlayMatchup("AirVsWater"); }
void AI::AirVsLight() { PlayMatchup("AirVsLight"); }
void AI::WaterVsFire() { PlayMatchup("WaterVsFire"); }
void AI::WaterVsEarth() { PlayMatchup("WaterVsEarth"); }
void AI::WaterVsAir() { PlayMatchup("WaterVsAir"); }
void AI::WaterVsWater() { PlayMatchup("WaterVsWater"); }
void AI::WaterVsLight() { PlayMatchup("WaterVsLight"); }
void AI::LightVsFire() { PlayMatchup("LightVsFire"); }
void AI::LightVsEarth() { PlayMatchup("LightVsEarth"); }
void AI::LightVsAir() { PlayMatchup("LightVsAir"); }
void AI::LightVsWater() { PlayMatchup("LightVsWater"); }
void AI::LightVsLight() { PlayMatchup("LightVsLight"); }

}  // namespace vantor
