// The element-aware matchup layer: its entry by the points, its three levels and the dispatch of
// the strongest level to the routine of the (CPU element, opponent element) pair. Nothing in the
// game calls the entry; content may, by name. The pair routines are empty for now: a pair answers
// nothing until its table is written.
#include <array>
#include <string_view>

#include "core/DamageOnCollision.h"
#include "cpu/AI.h"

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
  const float d = DistanceFromPlayer();
  if (d < 5.f) BackFlip();
  switch (easyMove) {
    case 1: BasicAtk(); break;
    case 2: RandomAtk(); break;
    case 3:
    case 4: MoveFront(); break;
    case 5: Jump(); break;
    case 6: d > 10.f ? Roll() : BackFlip(); break;
    default: MoveToSide(); break;
  }
}

// Routines of the matchup layer whose tables are not written yet: each answers nothing.
void AI::Legend() {}
void AI::FireVsFire() {}
void AI::FireVsEarth() {}
void AI::FireVsAir() {}
void AI::FireVsWater() {}
void AI::FireVsLight() {}
void AI::EarthVsFire() {}
void AI::EarthVsEarth() {}
void AI::EarthVsAir() {}
void AI::EarthVsWater() {}
void AI::EarthVsLight() {}
void AI::AirVsFire() {}
void AI::AirVsEarth() {}
void AI::AirVsAir() {}
void AI::AirVsWater() {}
void AI::AirVsLight() {}
void AI::WaterVsFire() {}
void AI::WaterVsEarth() {}
void AI::WaterVsAir() {}
void AI::WaterVsWater() {}
void AI::WaterVsLight() {}
void AI::LightVsFire() {}
void AI::LightVsEarth() {}
void AI::LightVsAir() {}
void AI::LightVsWater() {}
void AI::LightVsLight() {}

}  // namespace vantor
