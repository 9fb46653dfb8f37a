#pragma once
// A battle against the computer on a bare floor, with the real fighter templates, the battle's
// attack registry and event hub, and attack objects made on demand around the player's fighter.
// The player's fighter stands at the origin facing +z when a test hits it.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "attacks/AttacksManager.h"
#include "attacks/GameEvents.h"
#include "core/AnimationMovement.h"
#include "core/AnimatorStatesManager.h"
#include "core/DamageOnCollision.h"
#include "core/Description.h"
#include "core/FighterFixture.h"
#include "core/GameMode.h"
#include "core/SystemManager.h"
#include "engine/assets/Template.h"
#include "engine/math/Quaternion.h"

namespace vantor::testing {

class DamageFixture : public FighterFixture {
 protected:
  static constexpr const char* kBurst = "TestShieldBurst(Clone)";

  // The battle with `player` as the player's fighter; its shield explosion is a marker object.
  void StartWith(const std::string& player, const std::string& cpu = "Amon") {
    runtime.CreateObject("AttacksManager")->AddComponent<AttacksManager>();
    runtime.CreateObject("GameEvents")->AddComponent<GameEvents>();
    StartBattle(player, cpu);
    player_ = Main();
    damage_ = player_->GetComponent<DamageOnCollision>();
    ASSERT_NE(damage_, nullptr);
    damage_->_shieldExplotion =
        std::make_shared<engine::Template>("Test/TestShieldBurst", nlohmann::json{{"name", "TestShieldBurst"}}, "test");
    Face(0.f);
  }

  // Puts the player's fighter at the origin facing the given yaw (degrees, clockwise from +z).
  void Face(float yaw) {
    player_->transform().SetPosition({0.f, 0.f, 0.f});
    player_->transform().SetRotation(engine::Quaternion::Euler(0.f, yaw, 0.f));
  }

  // An attack object (tag "Attack") of strength `strength` and keyword `effect`, heading `yaw`
  // (degrees clockwise from +z), at `position`.
  engine::Object* MakeAttack(float strength, const std::string& effect, float yaw = 180.f,
                             engine::Vector3 position = {0.f, 1.f, 1.f}, const std::string& name = "Strike(Clone)") {
    engine::Object* attack = runtime.CreateObject(name);
    attack->tag = "Attack";
    attack->transform().SetPosition(position);
    attack->transform().SetRotation(engine::Quaternion::Euler(0.f, yaw, 0.f));
    auto* description = attack->AddComponent<Description>();
    description->Damage = strength;
    description->effect = effect;
    return attack;
  }

  // The global state in `mode`, without its start-up (an inactive object never runs OnCreated).
  SystemManager& Mode(GameMode mode) {
    if (!SystemManager::i) {
      engine::Object* holder = runtime.CreateObject("SystemManager");
      holder->SetActive(false);
      SystemManager::i = holder->AddComponent<SystemManager>();
    }
    SystemManager::i->mode = mode;
    return *SystemManager::i;
  }

  engine::Object& player() { return *player_; }
  DamageOnCollision& damage() { return *damage_; }
  engine::StateMachine& anim() { return Anim(player_); }
  AnimationMovement& movement() { return *player_->GetComponent<AnimationMovement>(); }
  AnimatorStatesManager& hub() { return *player_->GetComponent<AnimatorStatesManager>(); }
  int Bursts() const {
    int n = 0;
    for (const auto& o : runtime.objects())
      if (o->name == kBurst && !o->destroyPending()) ++n;
    return n;
  }

 private:
  engine::Object* player_ = nullptr;
  DamageOnCollision* damage_ = nullptr;
};

}  // namespace vantor::testing
