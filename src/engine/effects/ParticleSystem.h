#pragma once
// A particle emitter. Headless it models how many particles are alive, which is what the game's
// effects and the tests observe; the desktop front end draws the live particles as small
// primitives in `startColor` and `startSize`.
//
// Model: while emitting, `rateOverTime` particles a second are born (fractions carry over),
// plus `burstCount` at the start of every cycle; each lives `startLifetime` seconds; at most
// `maxParticles` live at once. A cycle lasts `duration`; a looping system starts the next one,
// a non-looping system stops emitting and is done once its last particle has died. Time is the
// scaled frame time (real time with `useUnscaledTime`) times `simulationSpeed`; a paused system
// stands still. Start values (size, colour, lifetime) apply to particles born after they change.
//
// `Play`, `Stop`, `Pause` and `Clear` act on the particle systems of the children too unless
// told otherwise. Stop keeps the particles already out (they live on) unless asked to clear.
// Enabling the component plays it when `playOnAwake` is set; disabling it stops and clears it.
#include <deque>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  // --- main settings ---
  float duration = 5.f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.f;
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::white();
  int maxParticles = 1000;
  float simulationSpeed = 1.f;
  bool useUnscaledTime = false;
  // --- emission ---
  bool emissionEnabled = true;
  float rateOverTime = 10.f;
  int burstCount = 0;
  // --- collision (particles bounce on volumes when set; the flag is what the game switches) ---
  bool collisionEnabled = false;

  static constexpr int kParticleLimit = 100000;  // cap on maxParticles, whatever a file says

  void Play() { Play(true); }
  void Play(bool withChildren);
  // Stops emitting (with children); `clear` also removes the live particles.
  void Stop() { Stop(true, false); }
  void Stop(bool withChildren, bool clear = false);
  void StopAndClear() { Stop(true, true); }
  void Pause() { Pause(true); }
  void Pause(bool withChildren);
  void Clear() { Clear(true); }
  void Clear(bool withChildren);
  // Adds `count` particles now (bounded by maxParticles).
  void Emit(int count);

  // Playing: started and not stopped or paused (a finished non-looping system stops by itself
  // once its particles are gone).
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  // Not playing and no particle left.
  bool isStopped() const { return !playing_ && !paused_ && ages_.empty(); }
  int particleCount() const { return static_cast<int>(ages_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  // Advances the simulation by `seconds` of its own time (the frame does this itself).
  void Simulate(float seconds);

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void PlayThis();
  void StopThis(bool clear);
  void Spawn(int count);
  int Capacity() const;

  std::deque<float> ages_;  // oldest first
  double emitCarry_ = 0.0;
  float cycleTime_ = 0.f;
  float delayLeft_ = 0.f;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
};

}  // namespace engine
