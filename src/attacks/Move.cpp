/*
 * None of these classes steps its object itself: they work out end points and pass the motion to
 * TransladeObject or LerpManager, looked up anew at each start. When the service is absent, the
 * two one-shot movers log a warning and give up, while the back-and-forth mover silently keeps its
 * timer chain running. Later steps are started by name through Invoke, and the reflection blocks
 * at the end register those methods under the same names.
 */
#include "attacks/Move.h"

#include "core/LerpManager.h"
#include "core/TransladeObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- Move -------------------------------------------------------------------------------------

void Move::OnFirstFrame() {
  // A target takes precedence over `addVector`, and its position is read just this once, so the
  // end point does not follow a target that moves later.
  endPosition = target ? target->transform().position() : transform().position() + addVector;
  TransladeObject* approach = TransladeObject::i.get();
  if (!approach) {
    engine::Log::Warning("Move on '" + name() + "': no approach service in the scene; the object stays");
    return;
  }
  StartRoutine(approach->MoveToPosition(&transform(), endPosition, duration));
}

// --- moveGameObj ------------------------------------------------------------------------------

void moveGameObj::OnFirstFrame() { Invoke("LerpPosition", delay); }

void moveGameObj::LerpPosition() {
  const engine::Transform& t = transform();
  // The sum reads the old components and then replaces them, so a second call would turn an
  // already turned vector. With (0, 0, 2) and an object facing world +x, the result is (2, 0, 0).
  addPosition = t.forward() * addPosition.z + t.right() * addPosition.x + t.up() * addPosition.y;
  LerpManager* tweens = LerpManager::i.get();
  if (!tweens) {
    engine::Log::Warning("moveGameObj on '" + name() + "': no tween service in the scene; the object stays");
    return;
  }
  const engine::Vector3 position = t.position();
  tweens->LerpPosition(&object(), position, position + addPosition, duration, easing, 0.f);
}

// --- PingPongMove -----------------------------------------------------------------------------

void PingPongMove::OnFirstFrame() { FirstMove(); }

void PingPongMove::FirstMove() {
  if (LerpManager* tweens = LerpManager::i.get())
    tweens->LerpLocalPosition(&object(), start, finish, duration, LerpEasing::EasyOut, 0.f);
  // The wait equals the tween time, so the way back begins as the way out ends. It is scheduled
  // even without a tween service, which lets a service that appears later pick up the motion.
  Invoke("SecondMove", duration);
}

void PingPongMove::SecondMove() {
  if (LerpManager* tweens = LerpManager::i.get())
    tweens->LerpLocalPosition(&object(), finish, start, duration, LerpEasing::EasyOut, 0.f);
  Invoke("FirstMove", duration);
}

ENGINE_REFLECT(Move) {
  Field("addVector", &Move::addVector);
  Field("endPosition", &Move::endPosition);
  Field("duration", &Move::duration);
  Field("target", &Move::target);
}
ENGINE_REFLECT(moveGameObj) {
  Field("addPosition", &moveGameObj::addPosition);
  Field("duration", &moveGameObj::duration);
  Field("delay", &moveGameObj::delay);
  Field("easing", &moveGameObj::easing);
  Method("LerpPosition", &moveGameObj::LerpPosition);
}
ENGINE_REFLECT(PingPongMove) {
  Field("start", &PingPongMove::start);
  Field("finish", &PingPongMove::finish);
  Field("duration", &PingPongMove::duration);
  Method("FirstMove", &PingPongMove::FirstMove);
  Method("SecondMove", &PingPongMove::SecondMove);
}

}  // namespace vantor
