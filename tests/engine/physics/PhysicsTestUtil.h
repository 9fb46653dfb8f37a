#pragma once
// A small world builder for the physics tests: objects with one volume, an optional body and a
// probe component that writes every contact callback to a shared log.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"

namespace physics_test {

using engine::Object;
using engine::Vector3;
using engine::Volume;

struct Probe : engine::Component {
  std::string label;
  std::vector<std::string>* log = nullptr;
  std::function<void(Volume&)> onEnter;  // extra action on enter (tests of changes in callbacks)
  void Write(const char* what, Volume& other) { log->push_back(label + " " + what + " " + other.name()); }
  void OnContactEnter(Volume& other) override {
    Write("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnContactStay(Volume& other) override { Write("stay", other); }
  void OnContactExit(Volume& other) override { Write("exit", other); }
  void OnCollisionEnter(Volume& other) override { Write("collision", other); }
};

enum class BodyKind { None, Kinematic, Dynamic, Falling };
enum class Shape { Box, Sphere, Capsule };

class PhysicsFixture {
 public:
  engine::PhysicsWorld& world() { return runtime.GetSystem<engine::PhysicsWorld>(); }

  // An object at `position` with a unit volume (box edge 1, sphere radius 0.5, upright capsule of
  // radius 0.5 and height 2) and a probe labelled with its name.
  Object* Make(const std::string& name, Vector3 position, Shape shape, bool trigger,
               BodyKind body = BodyKind::None, engine::Transform* parent = nullptr) {
    Object* o = runtime.CreateObject(name, parent);
    o->transform().SetPosition(position);
    if (body != BodyKind::None) {
      auto* b = o->AddComponent<engine::Body>();
      b->isKinematic = body == BodyKind::Kinematic;
      b->useGravity = body == BodyKind::Falling;
    }
    Volume* v = nullptr;
    switch (shape) {
      case Shape::Box: v = o->AddComponent<engine::BoxVolume>(); break;
      case Shape::Sphere: v = o->AddComponent<engine::SphereVolume>(); break;
      case Shape::Capsule: v = o->AddComponent<engine::CapsuleVolume>(); break;
    }
    v->isTrigger = trigger;
    auto* probe = o->AddComponent<Probe>();
    probe->label = name;
    probe->log = &log;
    return o;
  }
  static Probe* ProbeOf(Object* o) { return o->GetComponent<Probe>(); }
  static Volume* VolumeOf(Object* o) { return o->GetComponent<Volume>(); }

  // One physics step per frame.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Step(0.02f);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  engine::Runtime runtime;
  std::vector<std::string> log;
};

}  // namespace physics_test
