/*
 * Moves objects along curves in three ways. CurveAxisMove offsets one local axis from a stored
 * start, jumpSimulator writes the world height directly, and ComplexMove builds a velocity and
 * adds it to the position frame by frame. In all three, elapsed time divided by a duration gives
 * the point at which the curves are read.
 */
#include "attacks/XMove.h"

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// --- XMove, YMove -----------------------------------------------------------------------------

void CurveAxisMove::OnFirstFrame() { initialPos = transform().localPosition(); }

void CurveAxisMove::OnFrame() {
  // Ends the move once the time is used up. A `time` of 0 or less gives no move from an elapsed
  // time of 0, which also keeps the division below from dividing by zero.
  if (!(elapseTime < time)) return;
  elapseTime += engine::Time::deltaTime();
  // The last step can read the curve a little past 1: with a `time` of 1, a step of 0.02 from 0.99
  // gives 1.01.
  const float value = curve.Evaluate(elapseTime / time);
  Record(value);
  // Built from the stored start, not the current position, so offsets do not pile up; the other
  // two local axes are also put back to their start values while the move runs.
  engine::Vector3 p = initialPos;
  p[axis_] += value * force;
  transform().SetLocalPosition(p);
}

// --- jumpSimulator ----------------------------------------------------------------------------

void jumpSimulator::OnFirstFrame() {
  // Online only the owner simulates the jump; elsewhere the component is switched off and then
  // removed.
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) {
    SetEnabled(false);
    runtime().Destroy(this);
  }
}

void jumpSimulator::OnFrame() {
  if (ended_) return;
  if (waited_ < delay) {
    waited_ += engine::Time::deltaTime();
    return;
  }
  engine::Transform& t = transform();
  // Sets the world height outright, so the object's earlier height does not count; x and z are
  // left to whatever else moves it.
  auto setHeight = [&t](float height) {
    engine::Vector3 p = t.position();
    p.y = height;
    t.SetPosition(p);
  };
  // The second test catches a zero duration before the division below. The closing write puts the
  // object at the curve's end value, which the frame steps may not hit exactly.
  if (timeElapsed > duration || duration <= 0.f) {
    setHeight(animCurve.Evaluate(1.f) * force);
    // Keeps a later OnFrame from writing the height again once removal has been requested.
    ended_ = true;
    runtime().Destroy(this);
    return;
  }
  setHeight(animCurve.Evaluate(timeElapsed / duration) * force);
  timeElapsed += engine::Time::deltaTime();
}

// --- ComplexMove ------------------------------------------------------------------------------

void ComplexMove::OnFirstFrame() {
  const engine::Transform& t = transform();
  // The axes are fixed here, so turning the object later does not bend its course.
  initialForward = t.forward();
  initialRight = t.right();
  initialUp = t.up();
  startTime = engine::Time::time();
}

void ComplexMove::OnFrame() {
  // With a duration of 2, 0.5 s after the start gives 0.25. Past the end the value stays at 1, so
  // the object keeps moving at the speeds the curves end with.
  const float s = totalDuration > 0.f
                      ? engine::Mathf::Clamp((engine::Time::time() - startTime) / totalDuration, 0.f, 1.f)
                      : 1.f;
  const engine::Vector3 velocity = initialForward * (maxForwardSpeed * forwardCurve.Evaluate(s)) +
                                   initialRight * (maxRightSpeed * rightCurve.Evaluate(s)) +
                                   initialUp * (maxUpSpeed * upCurve.Evaluate(s));
  engine::Transform& t = transform();
  t.SetPosition(t.position() + velocity * engine::Time::deltaTime());
}

ENGINE_REFLECT(CurveAxisMove) {
  Field("curve", &CurveAxisMove::curve);
  Field("elapseTime", &CurveAxisMove::elapseTime);
  Field("time", &CurveAxisMove::time);
  Field("force", &CurveAxisMove::force);
  Field("initialPos", &CurveAxisMove::initialPos);
}

ENGINE_REFLECT(XMove) {
  Base<CurveAxisMove>();
  Field("x", &XMove::x);
}

ENGINE_REFLECT(YMove) {
  Base<CurveAxisMove>();
  Field("y", &YMove::y);
}

ENGINE_REFLECT(jumpSimulator) {
  Field("animCurve", &jumpSimulator::animCurve);
  Field("timeElapsed", &jumpSimulator::timeElapsed);
  Field("duration", &jumpSimulator::duration);
  Field("force", &jumpSimulator::force);
  Field("delay", &jumpSimulator::delay);
}

ENGINE_REFLECT(ComplexMove) {
  Field("totalDuration", &ComplexMove::totalDuration);
  Field("forwardCurve", &ComplexMove::forwardCurve);
  Field("rightCurve", &ComplexMove::rightCurve);
  Field("maxForwardSpeed", &ComplexMove::maxForwardSpeed);
  Field("maxRightSpeed", &ComplexMove::maxRightSpeed);
  Field("maxUpSpeed", &ComplexMove::maxUpSpeed);
  Field("upCurve", &ComplexMove::upCurve);
  Field("initialForward", &ComplexMove::initialForward);
  Field("initialRight", &ComplexMove::initialRight);
  Field("initialUp", &ComplexMove::initialUp);
  Field("startTime", &ComplexMove::startTime);
}

}  // namespace vantor
