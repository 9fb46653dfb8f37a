#pragma once
// Two real fighters facing each other on a floor, the computer's AI enabled (its first frame run,
// `on` left false so its own repeated tick does nothing), its random draws scripted and every
// move it makes recorded. Tests place the fighters, set the opponent's animation state and call
// the AI's members directly, without stepping, so nothing moves in between.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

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

  // Raises or lowers a side-shield flag of the water fighter's shield component on `fighter`,
  // adding the component first. Until the shield component exists in the game, a stand-in of the
  // same name carries the two flags.
  static void SetShieldFlag(engine::Object* fighter, const std::string& flag, bool value) {
    const engine::ClassInfo* info = engine::Registry::Find("WaterShieldController");
    if (!info) {
      engine::ClassInfo standIn;
      standIn.name = "WaterShieldController";
      standIn.type = typeid(ShieldStandIn);
      standIn.create = [] { return std::make_unique<ShieldStandIn>(); };
      for (auto member : {&ShieldStandIn::LeftShieldOn, &ShieldStandIn::RightShieldOn}) {
        engine::FieldInfo f;
        f.name = member == &ShieldStandIn::LeftShieldOn ? "LeftShieldOn" : "RightShieldOn";
        f.typeName = "bool";
        f.set = [member](engine::Component& c, const nlohmann::json& v, engine::LoadContext&, std::string&) {
          static_cast<ShieldStandIn&>(c).*member = v.get<bool>();
          return true;
        };
        f.get = [member](const engine::Component& c) {
          return nlohmann::json(static_cast<const ShieldStandIn&>(c).*member);
        };
        standIn.fields.push_back(std::move(f));
      }
      engine::Registry::Add(std::move(standIn));
      info = engine::Registry::Find("WaterShieldController");
    }
    ASSERT_NE(info, nullptr);
    engine::Component* shield = nullptr;
    for (const auto& c : fighter->components())
      if (c->className() == "WaterShieldController") shield = c.get();
    if (!shield) shield = fighter->AddComponent(info->create());
    engine::PlainValueContext ctx;
    std::string error;
    const engine::FieldInfo* field = info->FindField(flag);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->set(*shield, nlohmann::json(value), ctx, error)) << error;
  }

  engine::Object* player = nullptr;
  engine::Object* cpu = nullptr;
  Moves moves;
  std::deque<int> script;
  std::vector<std::pair<int, int>> asked;

 private:
  struct ShieldStandIn : engine::Component {
    bool LeftShieldOn = false;
    bool RightShieldOn = false;
  };
};

}  // namespace testing
}  // namespace vantor
