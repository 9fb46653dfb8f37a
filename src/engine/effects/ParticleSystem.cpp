/*
 * Simulates an emitter as a queue of particle ages plus a few playback flags. OnFrame scales the
 * frame time and hands it to Simulate, which ages and removes particles, then adds new ones
 * through Spawn. The public controls go through ForSystems, which applies a per-system step to
 * this system or to those found from its object. PlayThis resets the cycle state that Simulate
 * then advances.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine {

namespace {
template <class F>
void ForSystems(ParticleSystem& self, bool withChildren, F&& f) {
  if (!withChildren) {
    f(self);
    return;
  }
  for (ParticleSystem* p : self.object().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}
}  // namespace

int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 0, kParticleLimit); }

// Room is negative once maxParticles drops below the live count; the loop then adds nothing, as
// with a negative count. Births beyond the room are dropped, not queued.
void ParticleSystem::Spawn(int count) {
  int room = Capacity() - static_cast<int>(ages_.size());
  for (int i = 0; i < std::min(count, room); ++i) ages_.push_back(0.f);
}

void ParticleSystem::PlayThis() {
  if (paused_ && playing_) {
    paused_ = false;  // resumes where it was
    return;
  }
  paused_ = false;
  // An emitting system is not restarted. One that has finished emitting but still has live
  // particles gets past this and begins a new cycle, keeping them.
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  cycleTime_ = 0.f;
  emitCarry_ = 0.0;
  delayLeft_ = std::isfinite(startDelay) ? std::max(startDelay, 0.f) : 0.f;
  // With a delay, the opening burst is left to Simulate, which fires it when the delay runs out.
  if (delayLeft_ <= 0.f && emissionEnabled) Spawn(burstCount);
}

void ParticleSystem::StopThis(bool clear) {
  playing_ = emitting_ = paused_ = false;
  cycleTime_ = 0.f;
  if (clear) ages_.clear();
}

void ParticleSystem::Play(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) { p.PlayThis(); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSystems(*this, withChildren, [clear](ParticleSystem& p) { p.StopThis(clear); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) {
    // An idle, empty system is left unpaused, so isStopped() stays true for it.
    if (p.playing_ || !p.ages_.empty()) p.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::Emit(int count) {
  if (count > 0) Spawn(count);
}

void ParticleSystem::Simulate(float seconds) {
  // The negated comparison also rejects NaN.
  if (paused_ || !(seconds > 0.f) || !std::isfinite(seconds)) return;
  const float lifetime = std::isfinite(startLifetime) ? startLifetime : 0.f;
  // Ages advance before births, so particles born in this call start at 0. All ages grow equally,
  // so expired ones are found at the front.
  for (float& age : ages_) age += seconds;
  while (!ages_.empty() && ages_.front() >= lifetime) ages_.pop_front();

  if (playing_ && emitting_) {
    float dt = seconds;
    if (delayLeft_ > 0.f) {
      float used = std::min(delayLeft_, dt);
      delayLeft_ -= used;
      // Time left after the delay goes into the first cycle: a delay of 0.5 and a step of 0.75
      // leave 0.25 for emission.
      dt -= used;
      if (delayLeft_ <= 0.f && emissionEnabled) Spawn(burstCount);
    }
    const float cycle = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
    // Emit up to the end of each cycle, then start the next one (or stop emitting). Very short
    // cycles are bounded so that one long frame cannot spin here.
    for (int guard = 0; dt > 0.f && emitting_ && guard < 10000; ++guard) {
      // With duration 5, cycleTime_ 4.5, rate 10 and 1 second to spend, the first pass emits 5
      // over the remaining 0.5; a looping system then restarts and emits 5 more.
      const float remaining = cycle - cycleTime_;
      const bool endsCycle = cycle <= 0.f || dt >= remaining;
      const float step = cycle > 0.f && endsCycle ? remaining : dt;
      if (emissionEnabled && std::isfinite(rateOverTime) && rateOverTime > 0.f) {
        emitCarry_ += static_cast<double>(rateOverTime) * step;
        // Capped before the cast, since converting a double beyond int's range is undefined.
        int born = static_cast<int>(std::min(std::floor(emitCarry_), static_cast<double>(kParticleLimit)));
        // Only the fraction is kept: 2.5 gives 2 births and carries 0.5. Births lost to the cap
        // are not made up later.
        emitCarry_ -= std::floor(emitCarry_);
        Spawn(born);
      }
      if (!endsCycle) {
        cycleTime_ += step;
        break;
      }
      dt -= step;
      if (loop && cycle > 0.f) {
        cycleTime_ = 0.f;
        if (emissionEnabled) Spawn(burstCount);
      } else {
        // A zero or non-finite duration also ends here, even when looping, after emitting for the
        // whole step.
        emitting_ = false;
        cycleTime_ = cycle;
      }
    }
  }
  // A finished system is done once its last particle has died.
  if (playing_ && !emitting_ && ages_.empty()) playing_ = false;
}

void ParticleSystem::OnFrame() {
  const TimeState& t = runtime().time();
  float dt = useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
  if (std::isfinite(simulationSpeed) && simulationSpeed > 0.f) Simulate(dt * simulationSpeed);
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake) PlayThis();
}

void ParticleSystem::OnDisabled() { StopThis(true); }

}  // namespace engine

using engine::ParticleSystem;

ENGINE_REFLECT(ParticleSystem) {
  Field("duration", &ParticleSystem::duration);
  Field("loop", &ParticleSystem::loop);
  Field("playOnAwake", &ParticleSystem::playOnAwake);
  Field("startDelay", &ParticleSystem::startDelay);
  Field("startLifetime", &ParticleSystem::startLifetime);
  Field("startSpeed", &ParticleSystem::startSpeed);
  Field("startSize", &ParticleSystem::startSize);
  Field("startColor", &ParticleSystem::startColor);
  Field("maxParticles", &ParticleSystem::maxParticles);
  Field("simulationSpeed", &ParticleSystem::simulationSpeed);
  Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  Field("emissionEnabled", &ParticleSystem::emissionEnabled);
  Field("rateOverTime", &ParticleSystem::rateOverTime);
  Field("burstCount", &ParticleSystem::burstCount);
  Field("collisionEnabled", &ParticleSystem::collisionEnabled);
  // The casts pick the overloads without arguments, which include the children.
  Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
  Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
  Method("StopAndClear", &ParticleSystem::StopAndClear);
  Method("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause));
  Method("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
  Method("Emit", &ParticleSystem::Emit);
}
