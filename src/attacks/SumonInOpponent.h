#pragma once
// Attack-side spawners tied to the other fighter or to the attack's end:
//   SumonInOpponent  an attack that moves itself onto the opposing fighter when its spawner
//                    announces it (GameEvents.onAttackLayerSetUp with its own id, offline or on the
//                    owner's client), then raises onSummonedInOpp; an attack made without that
//                    announcement stays where it was made
//   SpawOnOponnent   0.1 s after its first frame moves onto the opposing fighter
//   sumonOnCollider  on touching any data-card carrier (fighters included) creates `sumon` at that
//                    object's place (online: only the owner, by network creation)
//   SumonOnDestroy   when its object is destroyed creates `obj` at its last position, unrotated
//                    (not while a scene is being unloaded)
#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace vantor {

class SumonInOpponent : public engine::Component {
 public:
  void SumonInOpPos(int AtkID);

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  bool subscribed_ = false;
  void Unsubscribe();
};

class SpawOnOponnent : public engine::Component {
 public:
  static constexpr float kDelay = 0.1f;

  void Spawn();

  void OnFirstFrame() override;
};

class sumonOnCollider : public engine::Component {
 public:
  engine::TemplateRef sumon;

  void Sumon(engine::Object& at);
  void NetworkSumon(engine::Object& at);

  void OnContactEnter(engine::Volume& other) override;
};

class SumonOnDestroy : public engine::Component {
 public:
  engine::TemplateRef obj;

  void OnDestroyed() override;
};

}  // namespace vantor
