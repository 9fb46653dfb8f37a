/*
 * These movers share no state, except that ChangeMoveSpeed writes the `speed` of a MoveForward
 * beside it. MoveForward and SimpleMove step the transform each frame by speed times frame time,
 * whereas AddSpeed computes one tween on the first frame and leaves the rest to LerpManager. The
 * sink step is a free function so that other movers can use it with their own factors.
 */
#include "attacks/MoveForward.h"

#include "attacks/ConfigAttackLayer.h"
#include "core/LerpManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Down means against the object's own up axis, so a tilted object sinks at a tilt. With `up` 0.35,
// `forward` 0.25 and `amount` 2, it goes 0.7 down and 0.5 forward.
void SinkAway(engine::Transform& t, float up, float forward, float amount) {
  t.SetPosition(t.position() - t.up() * (up * amount) + t.forward() * (forward * amount));
}

// --- MoveForward ------------------------------------------------------------------------------

void MoveForward::OnFrame() {
  engine::Transform& t = transform();
  const float step = speed * engine::Time::deltaTime();
  // The state is asked for every frame, so a flight can turn into a sink midway; both branches use
  // the same `step`, which keeps the sink in proportion to the flight speed.
  if (ConfigAttackLayer::IsWeak(object()))
    SinkAway(t, kSinkUp, kSinkForward, step);
  else
    t.SetPosition(t.position() + t.forward() * step);
}

// --- ChangeMoveSpeed --------------------------------------------------------------------------

void ChangeMoveSpeed::OnFirstFrame() { Invoke("ChangeSpeed", delay); }

void ChangeMoveSpeed::ChangeSpeed() {
  // The component is looked up when the delay has run out, not on the first frame; without a
  // MoveForward at that moment nothing changes.
  if (auto* move = GetComponent<MoveForward>()) move->speed = newSpeed;
}

// --- SimpleMove -------------------------------------------------------------------------------

void SimpleMove::OnFirstFrame() { Invoke("StartMoving", delay); }

void SimpleMove::StartMoving() { moving = true; }

void SimpleMove::OnFrame() {
  // `moving` is a reflected field, so an object on which it is already set moves from its first
  // frame, without waiting for `delay`.
  if (!moving) return;
  transform().Translate(dir * (speed * engine::Time::deltaTime()));
}

// --- AddSpeed ---------------------------------------------------------------------------------

void AddSpeed::OnFirstFrame() {
  LerpManager* tweens = LerpManager::i.get();
  if (!tweens) {
    engine::Log::Warning("AddSpeed on '" + name() + "': no tween service in the scene; the object stays");
    return;
  }
  const engine::Vector3 start = transform().position();
  // Start and end are both fixed here, before `delay` has passed, so turning the object during the
  // wait does not change where the tween ends.
  tweens->LerpPosition(&object(), start, start + transform().forward() * distance, duration, LerpEasing::EasyInOut,
                       delay);
}

ENGINE_REFLECT(MoveForward) { Field("speed", &MoveForward::speed); }

ENGINE_REFLECT(ChangeMoveSpeed) {
  Field("newSpeed", &ChangeMoveSpeed::newSpeed);
  Field("delay", &ChangeMoveSpeed::delay);
  Method("ChangeSpeed", &ChangeMoveSpeed::ChangeSpeed);
}

ENGINE_REFLECT(SimpleMove) {
  Field("speed", &SimpleMove::speed);
  Field("dir", &SimpleMove::dir);
  Field("delay", &SimpleMove::delay);
  Field("moving", &SimpleMove::moving);
  Method("StartMoving", &SimpleMove::StartMoving);
}

ENGINE_REFLECT(AddSpeed) {
  Field("distance", &AddSpeed::distance);
  Field("delay", &AddSpeed::delay);
  Field("duration", &AddSpeed::duration);
  Field("easing", &AddSpeed::easing);
}

ENGINE_REFLECT(ReduceSpeed) {
  Field("time", &ReduceSpeed::time);
  Field("script", &ReduceSpeed::script);
}

}  // namespace vantor
