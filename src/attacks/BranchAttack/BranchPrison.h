#pragma once
// Two more branch attacks:
//   BranchPrison  an event-driven prison: any prison catch marks it as holding; a prison hit on
//                 the other side, or any damage while it holds (the owner's too), ends it 0.5 s
//                 later with `explotion` (one ending however many events arrive)
//   BranchDrill   a drill branch whose spin and advance stop `stopTime` seconds after its start
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class RotateSelf;
class SimpleMove;

class BranchPrison : public engine::Component {
 public:
  static constexpr float kEndDelay = 0.5f;

  bool enemyTrapped = false;
  engine::TemplateRef explotion;

  void PrisonTrap(int layer);
  void DestroyPrison(int layer);
  void HitOnTrap(int layer);

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void End();
  bool subscribed_ = false;
  bool ending_ = false;
};

class BranchDrill : public engine::Component {
 public:
  engine::Ref<RotateSelf> rotateSelf;
  engine::Ref<SimpleMove> simpleMove;
  float stopTime = 0.f;

  void Stop();

  void OnFirstFrame() override;
};

}  // namespace vantor
