#pragma once
// The fighter's own small drift: lunges, side steps and dodges started by animation events, and
// knock-back written by the hit logic. While `moving` is set, every physics step decays the drift
// toward 0 (never past it) and moves the fighter by it in its own axes; drift that has decayed
// to nothing ends by itself.
//
// Units are per physics step (0.02 s of game time), so a drift of 0.5 moves the fighter 0.5 on
// the first step and ends after 100 steps. Positive `horizontal` is the fighter's right,
// positive `vertical` where it faces. A fighter never drifts forward into an opponent closer
// than 2.
//
// A sideways drift pulls the fighter slightly back, by the drift divided by the distance between
// the fighters and at most 0.15 per step; fighters standing on the same spot get the full 0.15.
#include "engine/core/Component.h"

namespace vantor {

class AnimationMovement : public engine::Component {
 public:
  static constexpr float kMaxBackDrift = 0.15f;  // per step, as a magnitude
  static constexpr float kNoForwardDriftBelow = 2.f;

  bool moving = false;
  float horizontal = 0.5f;
  float vertical = 0.5f;

  // --- animation events ---
  void goHorizontal(float speed);
  void goDiagonal(float speed);
  void goVertical(float speed);
  void goHorizontal2(float speed);
  void goVertical2(float speed);
  void stopGo();
  // Online, on the owning client: tells the other clients to raise this fighter's block (unless
  // it is already in the state "Block").
  void SendBlock();

  // --- remote-call handlers: the block raised or lowered by a shield on another client ---
  void NetBlock();
  void StopNetBlock();

  // The distance between the host-side and the guest-side fighters; 1 when either is missing.
  float DistanceFromPlayer() const;
  // The backward drift that goes with a sideways drift `drift` at `distance` between the fighters:
  // -|drift| / distance, never beyond -kMaxBackDrift. Fighters on the same spot (or a distance
  // that is not a positive finite number) get -kMaxBackDrift for any drift other than 0.
  static float BackDriftFor(float drift, float distance);

  // One step of the drift (the physics step calls it; tests too).
  void Drift();

  void OnPhysicsStep() override;
};

}  // namespace vantor
