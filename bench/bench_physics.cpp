// One physics step of a battle: two fighters (dynamic body and capsule) standing on a stage (one
// large solid box) among 40 attack volumes (small trigger boxes and spheres, half of them on
// kinematic bodies, half without a body), several of them touching a fighter. Every object carries
// a few behaviour components, as the game's do, so contact delivery walks realistic lists.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"

namespace {

using engine::Object;
using engine::Vector3;

struct Listener : engine::Component {
  int contacts = 0;
  void OnContactEnter(engine::Volume&) override { ++contacts; }
  void OnContactStay(engine::Volume&) override { ++contacts; }
};

// The battle's layers: the stage, the two sides and their attacks.
constexpr int kStageLayer = 12;
constexpr int kGuestLayer = 8;
constexpr int kHostLayer = 9;
constexpr int kGuestAttackLayer = 10;
constexpr int kHostAttackLayer = 11;

void AddListeners(Object* o, int count) {
  for (int i = 0; i < count; ++i) o->AddComponent<Listener>();
}

struct Battle {
  engine::Runtime runtime;
  engine::PhysicsWorld& world = runtime.GetSystem<engine::PhysicsWorld>();
  std::vector<Object*> attacks;

  Battle() {
    Object* stage = runtime.CreateObject("stage");
    stage->layer = kStageLayer;
    stage->transform().SetPosition({0, -0.5f, 0});
    stage->AddComponent<engine::BoxVolume>()->size = {20, 1, 6};
    AddListeners(stage, 2);

    for (int side = 0; side < 2; ++side) {
      Object* fighter = runtime.CreateObject(side ? "guest" : "host");
      fighter->layer = side ? kGuestLayer : kHostLayer;
      fighter->transform().SetPosition({side ? 2.f : -2.f, 0, 0});
      fighter->AddComponent<engine::Body>();
      fighter->AddComponent<engine::CapsuleVolume>()->center = {0, 1, 0};
      AddListeners(fighter, 8);
    }

    for (int i = 0; i < 40; ++i) {
      Object* attack = runtime.CreateObject("attack " + std::to_string(i));
      attack->layer = i % 2 ? kGuestAttackLayer : kHostAttackLayer;
      // Spread over the arena; every fifth one sits on a fighter.
      const float x = i % 5 == 0 ? (i % 2 ? 2.f : -2.f) : -9.f + 0.45f * i;
      attack->transform().SetPosition({x, 0.6f + 0.03f * (i % 7), (i % 3 - 1) * 1.5f});
      if (i % 2 == 0) {
        auto* body = attack->AddComponent<engine::Body>();
        body->isKinematic = true;
        body->useGravity = false;
      }
      engine::Volume* v;
      if (i % 4 < 2) {
        auto* box = attack->AddComponent<engine::BoxVolume>();
        box->size = {0.6f, 0.6f, 0.6f};
        v = box;
      } else {
        auto* sphere = attack->AddComponent<engine::SphereVolume>();
        sphere->radius = 0.35f;
        v = sphere;
      }
      v->isTrigger = true;
      AddListeners(attack, 3);
      attacks.push_back(attack);
    }
    for (int i = 0; i < 50; ++i) world.PhysicsStep(0.02f);  // fighters land and settle
  }
};

void BM_PhysicsStepBattle(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) battle.world.PhysicsStep(0.02f);
  state.counters["contacts"] = static_cast<double>(battle.world.contactCount());
  state.SetLabel("target: at most 20 us per step");
}
BENCHMARK(BM_PhysicsStepBattle)->Unit(benchmark::kMicrosecond);

// The same battle with every attack moving each step, so that contacts start and end.
void BM_PhysicsStepBattleMovingAttacks(benchmark::State& state) {
  Battle battle;
  int tick = 0;
  for (auto _ : state) {
    const float dx = (tick++ / 20) % 2 ? -0.1f : 0.1f;
    for (Object* a : battle.attacks) a->transform().Translate({dx, 0, 0}, engine::Space::World);
    battle.world.PhysicsStep(0.02f);
  }
  state.counters["contacts"] = static_cast<double>(battle.world.contactCount());
}
BENCHMARK(BM_PhysicsStepBattleMovingAttacks)->Unit(benchmark::kMicrosecond);

}  // namespace
