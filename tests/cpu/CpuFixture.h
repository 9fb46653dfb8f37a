#pragma once
// Two real fighters facing each other on a floor, the computer's AI enabled (its first frame run,
// `on` left false so its own repeated tick does nothing), its random draws scripted and every
// move it makes recorded. Tests place the fighters, set the opponent's animation state and call
// the AI's members directly, without stepping, so nothing moves in between.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "attacks/ClassicShields.h"
#include "core/DamageOnCollision.h"
#include "core/FighterFixture.h"
#include "cpu/AI.h"
#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Reaches the level routines and the matchup entry, which are private to the AI.
struct AITestAccess {
  static void Lv1(AI& a) { a.Lv1(); }
  static void Lv2(AI& a) { a.Lv2(); }
  static void Lv3(AI& a) { a.Lv3(); }
  static void Pro(AI& a) { a.Pro(); }
  // The matchup layer's private routines by name.
  static void Run(AI& a, std::string_view routine) {
    static const std::map<std::string_view, void (AI::*)()> kRoutines = {
        {"Legend", &AI::Legend},
        {"Noob", &AI::Noob},
        {"FireVsFire", &AI::FireVsFire},
        {"FireVsEarth", &AI::FireVsEarth},
        {"FireVsAir", &AI::FireVsAir},
        {"FireVsWater", &AI::FireVsWater},
        {"FireVsLight", &AI::FireVsLight},
        {"EarthVsFire", &AI::EarthVsFire},
        {"EarthVsEarth", &AI::EarthVsEarth},
        {"EarthVsAir", &AI::EarthVsAir},
        {"EarthVsWater", &AI::EarthVsWater},
        {"EarthVsLight", &AI::EarthVsLight},
        {"AirVsFire", &AI::AirVsFire},
        {"AirVsEarth", &AI::AirVsEarth},
        {"AirVsAir", &AI::AirVsAir},
        {"AirVsWater", &AI::AirVsWater},
        {"AirVsLight", &AI::AirVsLight},
        {"WaterVsFire", &AI::WaterVsFire},
        {"WaterVsEarth", &AI::WaterVsEarth},
        {"WaterVsAir", &AI::WaterVsAir},
        {"WaterVsWater", &AI::WaterVsWater},
        {"WaterVsLight", &AI::WaterVsLight},
        {"LightVsFire", &AI::LightVsFire},
        {"LightVsEarth", &AI::LightVsEarth},
        {"LightVsAir", &AI::LightVsAir},
        {"LightVsWater", &AI::LightVsWater},
        {"LightVsLight", &AI::LightVsLight},
    };
    auto it = kRoutines.find(routine);
    ASSERT_NE(it, kRoutines.end()) << routine;
    (a.*(it->second))();
  }
};

namespace testing {

using Moves = std::vector<std::string>;

class CpuFixture : public FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    player = Spawn(PlayerName(), {0.f, 0.f, 10.f}, true);
    cpu = Spawn(CpuName(), {0.f, 0.f, 0.f}, false);
    Registry().MainCharacter = player;
    Registry().Opponent = cpu;
    Cpu().SetEnabled(true);
    StepFrames(1);
    Cpu().SetRandomSource([this](int lo, int hi) { return NextDraw(lo, hi); });
    Cpu().SetMoveObserver([this](std::string_view m) { moves.emplace_back(m); });
    Place({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f});
  }
  virtual std::string PlayerName() const { return "Sora"; }
  virtual std::string CpuName() const { return "Amon"; }

  AI& Cpu() { return *cpu->GetComponent<AI>(); }
  engine::StateMachine& CpuAnim() { return Anim(cpu); }
  engine::StateMachine& PlayerAnim() { return Anim(player); }
  DamageOnCollision& CpuMeter() { return *cpu->GetComponent<DamageOnCollision>(); }

  // The CPU at `at` facing +z (or `facing`), the opponent at `opponentAt`.
  void Place(engine::Vector3 at, engine::Vector3 opponentAt,
             engine::Quaternion facing = engine::Quaternion::identity()) {
    cpu->transform().SetPosition(at);
    cpu->transform().SetRotation(facing);
    player->transform().SetPosition(opponentAt);
  }
  // The opponent in `state` at normalized time `t`.
  void Opponent(const std::string& state, float t) { PlayerAnim().Play(state, 0, t); }

  void Script(std::vector<int> values) {
    script.assign(values.begin(), values.end());
    asked.clear();
  }
  int NextDraw(int lo, int hi) {
    asked.emplace_back(lo, hi);
    if (script.empty()) {
      ADD_FAILURE() << "unscripted draw " << lo << ".." << hi;
      return lo;
    }
    const int v = script.front();
    script.pop_front();
    EXPECT_GE(v, lo) << "scripted draw outside " << lo << ".." << hi;
    EXPECT_LT(v, hi) << "scripted draw outside " << lo << ".." << hi;
    return v;
  }
  void Clear() {
    moves.clear();
    asked.clear();
  }

  // Raises or lowers a side-shield flag ("LeftShieldOn", "RightShieldOn") of the water
  // fighter's shield component on `fighter`, adding the component first when it lacks one.
  static void SetShieldFlag(engine::Object* fighter, const std::string& flag, bool value) {
    auto* shields = fighter->GetComponent<WaterShieldController>();
    if (!shields) shields = fighter->AddComponent<WaterShieldController>();
    ASSERT_TRUE(flag == "LeftShieldOn" || flag == "RightShieldOn") << flag;
    (flag == "LeftShieldOn" ? shields->LeftShieldOn : shields->RightShieldOn) = value;
  }

  engine::Object* player = nullptr;
  engine::Object* cpu = nullptr;
  Moves moves;
  std::deque<int> script;
  std::vector<std::pair<int, int>> asked;
};

}  // namespace testing
}  // namespace vantor
