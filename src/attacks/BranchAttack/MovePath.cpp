/*
 * Moves a branch tip along its hops and lets two helpers steer it through its public fields.
 * BranchPart rescales the speeds and sets the hop duration on creation, MovePath reads them frame
 * by frame, and StopMovePath ends the hopping by writing the hop counter.
 */
#include "attacks/BranchAttack/MovePath.h"

#include "attacks/BranchAttack/PathController.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- MovePath ---------------------------------------------------------------------------------

void MovePath::OnFirstFrame() {
  initialPos = transform().localPosition();
  if (disableJumpTime != 0.f) Invoke("Disable", disableJumpTime);
}

void MovePath::Disable() { disableJump = true; }

void MovePath::OnFrame() {
  const float dt = engine::Time::deltaTime();
  // No remainder is carried over: with JumpTime 0.5 and frames of 0.2 s the time runs 0.2, 0.4,
  // 0.6, and the fourth frame starts the next hop at 0. A JumpTime of 0 or less counts a hop on
  // each frame.
  if (elapseTime < JumpTime) {
    elapseTime += dt;
  } else {
    leftJump = !leftJump;
    ++numberOfJumps;
    elapseTime = 0.f;
  }
  if (!disableJump) y = curve.Evaluate(JumpTime > 0.f ? elapseTime / JumpTime : 1.f) * ySpeed;
  // Disable alone only holds y at its last height; the hop count goes on, and the sinking starts
  // when it reaches maxJumps. x and z keep changing meanwhile.
  if (numberOfJumps >= maxJumps) {
    disableJump = true;
    y += dropSpeed;
  }
  z += zSpeed * dt;
  x += (leftJump ? xSpeed : -xSpeed) * dt;
  transform().SetLocalPosition(initialPos + engine::Vector3{x, y, z});
}

// --- BranchPart -------------------------------------------------------------------------------

void BranchPart::OnCreated() {
  // The factors are multiplied into the present values, so this must run once per branch: a second
  // run with size 2 would leave it four times as large. JumpTime is replaced, not scaled.
  if (branch) branch->transform().SetLocalScale(branch->transform().localScale() * size);
  if (path) path->limitDistance *= size;
  if (move) {
    move->xSpeed *= speed;
    move->ySpeed *= speed;
    move->zSpeed *= speed;
    move->JumpTime = jumpDistance;
  }
}

// --- StopMovePath -----------------------------------------------------------------------------

void StopMovePath::OnFirstFrame() {
  owner = GameController::i ? GameController::i->GetAttackOwner(object().layer) : nullptr;
  listener_.Listen(owner.get(), [self = engine::Ref<StopMovePath>(this)] {
    if (self) self->StopMove();
  });
}

void StopMovePath::StopMove() {
  // The next MovePath::OnFrame finds the limit reached and switches to the drop.
  if (movePath) movePath->numberOfJumps = movePath->maxJumps;
}

void StopMovePath::OnDestroyed() { listener_.Stop(); }

ENGINE_REFLECT(MovePath) {
  Field("y", &MovePath::y);
  Field("x", &MovePath::x);
  Field("z", &MovePath::z);
  Field("xSpeed", &MovePath::xSpeed);
  Field("ySpeed", &MovePath::ySpeed);
  Field("zSpeed", &MovePath::zSpeed);
  Field("curve", &MovePath::curve);
  Field("elapseTime", &MovePath::elapseTime);
  Field("JumpTime", &MovePath::JumpTime);
  Field("leftJump", &MovePath::leftJump);
  Field("disableJumpTime", &MovePath::disableJumpTime);
  Field("disableJump", &MovePath::disableJump);
  Field("numberOfJumps", &MovePath::numberOfJumps);
  Field("maxJumps", &MovePath::maxJumps);
  Field("dropSpeed", &MovePath::dropSpeed);
  Method("Disable", &MovePath::Disable);
}

ENGINE_REFLECT(BranchPart) {
  Field("size", &BranchPart::size);
  Field("speed", &BranchPart::speed);
  Field("jumpDistance", &BranchPart::jumpDistance);
  Field("path", &BranchPart::path);
  Field("bones", &BranchPart::bones);
  Field("move", &BranchPart::move);
  Field("branch", &BranchPart::branch);
}

ENGINE_REFLECT(StopMovePath) {
  Field("owner", &StopMovePath::owner);
  Field("movePath", &StopMovePath::movePath);
  Method("StopMove", &StopMovePath::StopMove);
}

}  // namespace vantor
