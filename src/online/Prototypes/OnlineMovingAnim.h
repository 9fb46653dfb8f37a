#pragma once
// Drives a fighter's strafe animation from how its object moves (on the owner's fighter and on
// every copy): the floats "SVertical" and "SHorizontal" ease towards -1, 0 or +1 as the motion
// runs along, against or across the object's forward axis. The position can be sent to the
// others, whose handlers do nothing.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class OnlineMovingAnim : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;
  engine::Vector3 lastPosition;
  float targetHorizontal = 0.f;
  float targetVertical = 0.f;
  float smoothSpeed = 2.f;
  float distance = 0.f;  // not used
  float Limdistance = 0.025f;

  // Below this squared distance the object counts as standing still.
  static constexpr float kStillSquared = 9.9999994e-11f;

  // Sends "UpdateOnlinePosition" with the position to the others.
  void SendOnlinePosition();
  // Remote-callable; they have no effect.
  void UpdateOnlinePosition(engine::Vector3 newPosition);
  void SetOnlinePosition(engine::Vector3 onlinePos);

  // One step of a float towards -1, 0 or +1 by `step`, never past it; any other target gives 0.
  static float Ease(float current, float target, float step);

  void OnFrame() override;

 private:
  void Smooth();
};

}  // namespace vantor
