#pragma once
// A headless runtime for attack objects: the battle's attack registry and event hub, attacks made
// in code (a kinematic body with a trigger sphere and a data card) or from their templates, and
// plain target volumes. Settings live in memory and the log is captured.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "attacks/AttacksManager.h"
#include "attacks/GameEvents.h"
#include "core/Description.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace vantor::testing {

class AttackFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;
  static constexpr int kHost = 9;
  static constexpr int kGuest = 8;

  void SetUp() override {
    engine::Settings::OpenInMemory();
    engine::Object* hub = runtime.CreateObject("AttacksManager");
    hub->AddComponent<AttacksManager>();
    hub->AddComponent<GameEvents>();
    runtime.Step(kFrame);
  }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // An attack-like object: tag "Attack", a data card, a kinematic body and a trigger sphere.
  engine::Object* MakeAttack(const std::string& name, int layer, float damage, float defense,
                             engine::Vector3 position = {}, float radius = 0.5f) {
    engine::Object* o = runtime.CreateObject(name);
    o->tag = "Attack";
    o->layer = layer;
    o->transform().SetPosition(position);
    auto* d = o->AddComponent<Description>();
    d->Type = "Attack";
    d->Damage = damage;
    d->Defense = defense;
    auto* body = o->AddComponent<engine::Body>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = o->AddComponent<engine::SphereVolume>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    return o;
  }
  // A static trigger box (no body) named `name`, on `layer`.
  engine::Object* MakeVolume(const std::string& name, int layer, engine::Vector3 position,
                             engine::Vector3 size = {1.f, 1.f, 1.f}) {
    engine::Object* o = runtime.CreateObject(name);
    o->layer = layer;
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<engine::BoxVolume>();
    box->isTrigger = true;
    box->size = size;
    return o;
  }
  engine::Object* FromTemplate(const std::string& path, engine::Vector3 position = {},
                               engine::Quaternion rotation = engine::Quaternion::identity()) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(path, error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine::Instantiate(t, position, rotation) : nullptr;
  }
  static engine::TemplateRef Template(const std::string& path) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(path, error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  }

  // Live objects named `name` (clones are named "<template>(Clone)").
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : runtime.objects())
      if (o->name == name && !o->destroyPending() && o->alive()) ++n;
    return n;
  }
  bool Alive(const engine::Ref<engine::Object>& o) const { return o && !o->destroyPending(); }

  void StepFrames(int frames) { runtime.StepFrames(frames, kFrame); }
  void StepSeconds(float seconds) { runtime.StepSeconds(seconds, kFrame); }
  bool StepUntil(const std::function<bool()>& done, float limit) {
    for (float t = 0.f; t < limit; t += kFrame) {
      if (done()) return true;
      runtime.Step(kFrame);
    }
    return done();
  }

  engine::LogCapture log;
  engine::Runtime runtime;
};

}  // namespace vantor::testing
