#pragma once
// Attack-side spawners that create objects from the attack's own place:
//   SumonByTime    `time` after the first frame creates `create` at the attack (turned like it when
//                  `copyParentRotation` is set), unless the attack is weak (`ignoreIfWeak`), has
//                  already struck (`ignoreIfCollides`: its box is off) or is farther than 27 from
//                  the arena's centre; offline the new object takes the attack's layer when
//                  `attack` is set, online the owner network-creates it on the attack's layer;
//                  `destroyAfterSumon` then ends the attack
//   SummonByTime   no fields, no behaviour
//   CreateObject   `delay` after the first frame, unless weak, creates `obj` at the attack plus
//                  `addPosition` in its own axes, on its layer and in its colours
//   CreateByTime   creates `creation` at the attack every `time` seconds from `delay` on
//   ObjectSpawner  creates `obj` at the attack every `interval` seconds from `startDelay` on (the
//                  new object's homing picks its own target)
//   SumonChildAtk  on its first frame creates `atkTemplate` at the attack plus `offset` (world
//                  axes), turned by `rotationOffset` in the attack's own axes, on its layer
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace vantor {

class SumonByTime : public engine::Component {
 public:
  static constexpr float kStageRadius = 27.f;

  engine::TemplateRef create;
  float time = 1.f;
  bool attack = false;
  bool destroyAfterSumon = false;
  bool copyParentRotation = true;
  bool ignoreIfCollides = false;
  bool ignoreIfWeak = false;

  void Sumon();

  void OnFirstFrame() override;
};

class SummonByTime : public engine::Component {};

class CreateObject : public engine::Component {
 public:
  engine::TemplateRef obj;
  float delay = 1.f;
  engine::Vector3 addPosition;

  void Create();

  void OnFirstFrame() override;
};

class CreateByTime : public engine::Component {
 public:
  engine::TemplateRef creation;
  float delay = 0.f;
  float time = 0.f;

  void Sumon();

  void OnFirstFrame() override;
};

class ObjectSpawner : public engine::Component {
 public:
  engine::TemplateRef obj;
  float interval = 0.f;
  float startDelay = 0.f;

  void Create();

  void OnFirstFrame() override;
};

class SumonChildAtk : public engine::Component {
 public:
  engine::TemplateRef atkTemplate;
  engine::Vector3 offset;
  engine::Vector3 rotationOffset;

  void OnFirstFrame() override;
};

}  // namespace vantor
