#pragma once
// A headless battle in miniature for the attack movers, aims and spawners, on the attack
// fixture's registry and event hub, stepped so that one frame is one physics step (0.02 s): two
// plain fighters on the host and guest sides (known to the side handles, the battle controller
// and the scene registry), and attack objects built in code inactive, so that their fields are
// set before they wake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "attacks/AttackFixture.h"
#include "attacks/AttacksManager.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/GameEvents.h"
#include "core/BattleSceneSingleton.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/math/Quaternion.h"

namespace vantor::testing {

inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                                       << tolerance << " of (" << expected.x << ", " << expected.y << ", "
                                       << expected.z << ")";
}

inline bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class MoverFixture : public AttackFixture {
 protected:
  static constexpr float kStep = 0.02f;

  // The host fighter at `hostAt` and the guest fighter at `guestAt`, each with a data card of
  // `element`; the host is the main fighter of the controller and the scene registry.
  void Fighters(engine::Vector3 hostAt, engine::Vector3 guestAt, const std::string& hostElement = "Air",
                const std::string& guestElement = "Fire") {
    host = Fighter("Host", hostAt, hostElement, true);
    guest = Fighter("Guest", guestAt, guestElement, false);
    auto* controller = runtime.CreateObject("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);  // the fighters are made here, not by the battle
    controller->MainCharacter = host;
    controller->OpponentCharacter = guest;
    GameController::i = controller;
    auto* registry = runtime.CreateObject("BattleSceneSingleton")->AddComponent<BattleSceneSingleton>();
    registry->MainCharacter = host;
    registry->Opponent = guest;
    BattleSceneSingleton::i = registry;
    runtime.Step(kStep);
  }
  engine::Object* Fighter(const std::string& name, engine::Vector3 at, const std::string& element, bool hostSide) {
    engine::Object* o = runtime.CreateObject(name);
    o->transform().SetPosition(at);
    o->layer = hostSide ? kHost : kGuest;
    auto* d = o->AddComponent<Description>();
    d->Type = "Char";
    d->element = element;
    if (hostSide)
      o->AddComponent<HostPlayer>();
    else
      o->AddComponent<GuestPlayer>();
    return o;
  }
  // An inactive attack object on `layer` with its side flags; Wake activates it.
  engine::Object* Attack(const std::string& name, int layer, engine::Vector3 at = {},
                         engine::Quaternion rotation = engine::Quaternion::identity()) {
    engine::Object* o = runtime.CreateObject(name);
    o->SetActive(false);
    o->layer = layer;
    o->transform().SetPositionAndRotation(at, rotation);
    o->AddComponent<ConfigAttackLayer>();
    return o;
  }
  void Wake(engine::Object* o) { o->SetActive(true); }
  void Weaken(engine::Object* o) { o->GetComponent<ConfigAttackLayer>()->playerWeak = true; }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) runtime.Step(kStep);
  }
  engine::Object* Find(const std::string& name) const {
    for (const auto& o : runtime.objects())
      if (o->name == name && !o->destroyPending() && o->alive()) return o.get();
    return nullptr;
  }

  engine::Ref<engine::Object> host;
  engine::Ref<engine::Object> guest;
};

}  // namespace vantor::testing
