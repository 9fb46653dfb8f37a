#pragma once
// A headless runtime with the real fighter templates: a solid floor around the origin, fighters
// created from "VantorPrefabs/<name>" on the host or guest side, and an optional battle registry
// with its input reader and on-screen joystick. Settings live in memory and the log is captured.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/InputReader.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/physics/Volume.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

namespace vantor::testing {

class FighterFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override {
    engine::Settings::OpenInMemory();
    engine::Object* floor = runtime.CreateObject("Floor");
    auto* box = floor->AddComponent<engine::BoxVolume>();
    box->center = {0.f, -0.5f, 0.f};
    box->size = {80.f, 1.f, 80.f};
  }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // A fighter from its template; `host` puts the host-side marker on it, else the guest-side one.
  // The markers take effect on the next frame (layer, tag and side handle), which this steps.
  engine::Object* Spawn(const std::string& name, engine::Vector3 position, bool host) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate("VantorPrefabs/" + name, error);
    EXPECT_NE(t, nullptr) << error;
    if (!t) return nullptr;
    engine::Object* fighter = engine::Instantiate(t, position, engine::Quaternion::identity());
    if (host)
      fighter->AddComponent<HostPlayer>();
    else
      fighter->AddComponent<GuestPlayer>();
    runtime.Step(kFrame);
    return fighter;
  }

  // The battle registry with an input reader reading an on-screen joystick.
  BattleSceneSingleton& Registry() {
    if (!registry_) {
      engine::Object* o = runtime.CreateObject("BattleSceneSingleton");
      registry_ = o->AddComponent<BattleSceneSingleton>();
      joystick_ = runtime.CreateObject("Joystick")->AddComponent<engine::ui::Joystick>();
      reader_ = runtime.CreateObject("InputReader")->AddComponent<InputReader>();
      reader_->joystick = joystick_;
      registry_->inputReader = reader_;
    }
    return *registry_;
  }
  InputReader& Reader() { return *Registry().inputReader; }
  engine::ui::Joystick& Stick() {
    Registry();
    return *joystick_;
  }

  // A battle against the computer as the battle scene opens it: the registry with its input
  // reader and countdown, and the battle controller, which creates the player's fighter
  // (setting "Character", host side) and the computer's ("CharacterCPU", guest side).
  GameController& StartBattle(const std::string& player = "Sora", const std::string& cpu = "Amon") {
    engine::Settings::SetString("Character", player);
    engine::Settings::SetString("CharacterCPU", cpu);
    BattleSceneSingleton& registry = Registry();
    engine::Object* counter = runtime.CreateObject("Counter");
    engine::Object* panel = runtime.CreateObject("Panel", &counter->transform());
    runtime.CreateObject("Text", &panel->transform())->AddComponent<engine::ui::Text>();
    registry.counter = counter->AddComponent<Counter>();
    runtime.CreateObject("GameController")->AddComponent<GameController>();
    runtime.StepFrames(2, kFrame);  // fighters created, then their side markers take effect
    EXPECT_TRUE(GameController::i && GameController::i->MainCharacter && GameController::i->OpponentCharacter);
    return *GameController::i;
  }
  // The countdown's four steps "3", "2", "1", "GO!".
  void CountDownToGo() {
    for (int step = 0; step < 4; ++step) Registry().counter->subtractValue();
  }
  engine::Object* Main() { return GameController::i->MainCharacter.get(); }
  engine::Object* Opponent() { return GameController::i->OpponentCharacter.get(); }

  static engine::StateMachine& Anim(engine::Object* fighter) {
    return *fighter->GetComponent<engine::StateMachine>();
  }
  static std::string State(engine::Object* fighter) { return Anim(fighter).GetCurrentStateInfo(0).name; }
  // The current state, or the destination of the cross-fade under way.
  static std::string Heading(engine::Object* fighter) {
    engine::StateInfo next = Anim(fighter).GetNextStateInfo(0);
    return next.valid() ? next.name : State(fighter);
  }

  void StepFrames(int frames) { runtime.StepFrames(frames, kFrame); }
  void StepSeconds(float seconds) { runtime.StepSeconds(seconds, kFrame); }
  // Steps until `done` holds, at most `limit` seconds; true when it held.
  bool StepUntil(const std::function<bool()>& done, float limit) {
    for (float t = 0.f; t < limit; t += kFrame) {
      if (done()) return true;
      runtime.Step(kFrame);
    }
    return done();
  }

  engine::LogCapture log;
  engine::Runtime runtime;

 private:
  engine::Ref<BattleSceneSingleton> registry_;
  engine::Ref<engine::ui::Joystick> joystick_;
  engine::Ref<InputReader> reader_;
};

}  // namespace vantor::testing
