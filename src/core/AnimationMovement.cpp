/*
 * Keeps a per-step drift and applies it until it has decayed away. The go methods only write
 * `horizontal`, `vertical` and `moving`; Drift does the moving, called from OnPhysicsStep. A new
 * call overwrites the values in progress instead of adding to them. Blocks take a separate path,
 * from SendBlock to NetBlock on the other clients.
 */
#include "core/AnimationMovement.h"

#include <algorithm>
#include <cmath>

#include "core/AnimatorStatesManager.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/anim/StateMachine.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

constexpr float kHorizontalDecayRight = 0.005f;  // a drift to the right loses this per step
constexpr float kHorizontalDecayLeft = 0.006f;   // a drift to the left gains this per step
constexpr float kVerticalDecay = 0.004f;

// Stopping at 0 lets a drift end: 0.003 less 0.005 gives 0, not -0.002, which would swing back and
// forth around 0 and keep `moving` set.
float DecayToward0(float value, float positiveStep, float negativeStep) {
  if (value > 0.f) return std::max(0.f, value - positiveStep);
  if (value < 0.f) return std::min(0.f, value + negativeStep);
  return value;
}

}  // namespace

float AnimationMovement::BackDriftFor(float drift, float distance) {
  if (drift == 0.f || !std::isfinite(drift)) return 0.f;
  // At a distance of 0 (fighters on the same spot) the quotient would be infinite, and 0 / 0
  // would be NaN for a drift of 0; both cases take the cap instead.
  if (!(distance > 0.f) || !std::isfinite(distance)) return -kMaxBackDrift;
  // A drift of 0.3 at distance 4 gives -0.075; at distance 1 it would give -0.3 and is held to
  // -0.15. The sign of the drift plays no part.
  return std::max(-std::abs(drift) / distance, -kMaxBackDrift);
}

float AnimationMovement::DistanceFromPlayer() const {
  if (!HostPlayer::hostPlayer || !GuestPlayer::guestPlayer) return 1.f;
  return engine::Vector3::Distance(HostPlayer::hostPlayer->transform().position(),
                                   GuestPlayer::guestPlayer->transform().position());
}

void AnimationMovement::goHorizontal(float speed) {
  horizontal = speed;
  // The distance is read once, at the start; the pull back then decays without following the
  // fighters.
  vertical = BackDriftFor(speed, DistanceFromPlayer());
  moving = true;
}

void AnimationMovement::goDiagonal(float speed) {
  horizontal = speed;
  vertical = -kMaxBackDrift;
  moving = true;
}

void AnimationMovement::goVertical(float speed) {
  vertical = speed;
  horizontal = 0.f;
  moving = true;
}

// Leaves `vertical` as it was, so it can be combined with goVertical2 to drive both axes. A speed
// of 0 is ignored and does not stop a running drift.
void AnimationMovement::goHorizontal2(float speed) {
  if (speed == 0.f) return;
  horizontal = speed;
  moving = true;
}

void AnimationMovement::goVertical2(float speed) {
  if (speed == 0.f) return;
  vertical = speed;
  moving = true;
}

// The drift values stay, so a later goHorizontal2 or goVertical2 sets the other axis moving again
// with what it still holds.
void AnimationMovement::stopGo() { moving = false; }

void AnimationMovement::SendBlock() {
  if (!GameController::OnlineBattle() || !mp::Active().IsMine(object())) return;
  auto* anim = GetComponent<engine::StateMachine>();
  if (anim && anim->GetCurrentStateInfo(0).IsName("Block")) return;
  mp::Active().Send(*this, mp::Target::Others, "NetBlock");
}

void AnimationMovement::NetBlock() {
  if (auto* anim = GetComponent<engine::StateMachine>()) anim->SetBool(FighterParam::kJump, true);
}

void AnimationMovement::StopNetBlock() {
  if (auto* anim = GetComponent<engine::StateMachine>()) anim->SetBool(FighterParam::kJump, false);
}

void AnimationMovement::Drift() {
  if (!moving) return;
  if (!std::isfinite(horizontal) || !std::isfinite(vertical)) {
    // Values written by content or by the hit logic; a drift that is not a number ends here.
    horizontal = vertical = 0.f;
    moving = false;
    return;
  }
  // Tested on every step, so a lunge loses its forward part once the gap closes below 2, while the
  // sideways part goes on.
  if (vertical > 0.f && DistanceFromPlayer() < kNoForwardDriftBelow) vertical = 0.f;
  // Decay comes before the move: a rightward 0.01 moves the fighter 0.005 once, and the next step
  // reaches 0 and ends the drift.
  horizontal = DecayToward0(horizontal, kHorizontalDecayRight, kHorizontalDecayLeft);
  vertical = DecayToward0(vertical, kVerticalDecay, kVerticalDecay);
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.TransformDirection({horizontal, 0.f, vertical}));
  if (horizontal == 0.f && vertical == 0.f) moving = false;
}

void AnimationMovement::OnPhysicsStep() {
  // Online only the owner's client applies the drift to its fighter.
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  Drift();
}

ENGINE_REFLECT(AnimationMovement) {
  Field("moving", &AnimationMovement::moving);
  Field("horizontal", &AnimationMovement::horizontal);
  Field("vertical", &AnimationMovement::vertical);
  Method("goHorizontal", &AnimationMovement::goHorizontal);
  Method("goDiagonal", &AnimationMovement::goDiagonal);
  Method("goVertical", &AnimationMovement::goVertical);
  Method("goHorizontal2", &AnimationMovement::goHorizontal2);
  Method("goVertical2", &AnimationMovement::goVertical2);
  Method("stopGo", &AnimationMovement::stopGo);
  Method("SendBlock", &AnimationMovement::SendBlock);
  Method("NetBlock", &AnimationMovement::NetBlock);
  // The name must match the text SendBlock sends.
  RemoteMethod("NetBlock", &AnimationMovement::NetBlock);
  Method("StopNetBlock", &AnimationMovement::StopNetBlock);
  RemoteMethod("StopNetBlock", &AnimationMovement::StopNetBlock);
}

}  // namespace vantor
