// Particle systems: emission and lifetime counts, stop (keeping or clearing particles), clear,
// pause, children, the end of a non-looping system, bursts and the particle cap.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"

namespace engine {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  // A system of 10 particles a second that live 1 s, not started.
  ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    Object* o = runtime.CreateObject(name, parent);
    // Configured before it is attached, because AddComponent starts a system with playOnAwake at
    // once, using the settings it has at that moment.
    auto ps = std::make_unique<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 10.f;
    ps->startLifetime = 1.f;
    ps->duration = 5.f;
    // The object takes over ownership. The cast is valid because the component was created as a
    // ParticleSystem just above.
    return static_cast<ParticleSystem*>(o->AddComponent(std::move(ps)));
  }
  // At 0.1 s a frame, the usual 10 particles a second mean one birth per frame, so the expected
  // counts equal frame numbers.
  void Run(int frames) { runtime.StepFrames(frames, 0.1f); }

  Runtime runtime;
};

TEST_F(ParticleTest, EmissionFillsUpToRateTimesLifetime) {
  ParticleSystem* ps = Make();
  Run(3);
  EXPECT_EQ(ps->particleCount(), 0) << "nothing before Play";
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  Run(5);
  EXPECT_EQ(ps->particleCount(), 5);
  Run(15);
  // After 20 frames 20 particles were born, and the first 10 have used up their 1 s.
  EXPECT_EQ(ps->particleCount(), 10) << "births and deaths balance";
}

TEST_F(ParticleTest, StopKeepsLiveParticlesUntilTheyDie) {
  ParticleSystem* ps = Make();
  ps->Play();
  Run(5);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isStopped()) << "particles are still out";
  Run(9);
  // The particle born in frame 5 is now 0.9 s old; the four before it have reached 1 s or more.
  EXPECT_EQ(ps->particleCount(), 1) << "the youngest one lives its full second";
  Run(1);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, StopWithClearAndClearRemoveParticlesAtOnce) {
  ParticleSystem* ps = Make();
  ps->Play();
  Run(5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting()) << "Clear does not stop emission";
  Run(3);
  EXPECT_EQ(ps->particleCount(), 3);
  // The first argument includes the children, the second removes live particles.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, ChildrenFollowUnlessToldOtherwise) {
  ParticleSystem* parent = Make("Parent");
  ParticleSystem* child = Make("Child", &parent->transform());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Run(3);
  parent->Stop(false);
  EXPECT_FALSE(parent->isEmitting());
  EXPECT_TRUE(child->isEmitting());
  // Starts both again, so that the next call has a running parent and child to stop and clear.
  parent->Play();
  parent->Stop(true, true);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 0);
  // Orders travel down only: playing the child leaves its parent stopped.
  child->Play(false);
  EXPECT_FALSE(parent->isPlaying());
}

TEST_F(ParticleTest, NonLoopingSystemStopsEmittingAfterItsDurationAndEndsWithItsParticles) {
  ParticleSystem* ps = Make();
  ps->loop = false;
  ps->duration = 1.f;
  ps->startLifetime = 0.5f;
  ps->Play();
  // Ten frames make up the whole duration of 1 s. The last particles live 0.5 s more, so the six
  // frames below outlast them.
  Run(10);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "its last particles are still alive";
  EXPECT_GT(ps->particleCount(), 0);
  Run(6);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  EXPECT_TRUE(ps->isEmitting()) << "a finished system plays again";
}

TEST_F(ParticleTest, PauseHoldsEverythingAndPlayResumes) {
  ParticleSystem* ps = Make();
  ps->Play();
  Run(4);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  // These 2 s are twice the lifetime. Still having 4 particles shows that ageing stands still as
  // well as emission.
  Run(20);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Play();
  Run(1);
  // Play after a pause carries on with the 4 held particles and adds one, where a restart would
  // give 1.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, GameTimeDrivesTheSimulationUnlessUnscaled) {
  ParticleSystem* scaled = Make();
  ParticleSystem* unscaled = Make();
  unscaled->useUnscaledTime = true;
  scaled->Play();
  unscaled->Play();
  // At scale 0 game time stands still, so only the system on unscaled time sees the 0.1 s frames.
  Time::SetTimeScale(0.f);
  Run(5);
  EXPECT_EQ(scaled->particleCount(), 0);
  EXPECT_EQ(unscaled->particleCount(), 5);
}

TEST_F(ParticleTest, BurstsAtEachCycleAndTheCapHolds) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 0.f;
  ps->burstCount = 4;
  ps->duration = 0.5f;
  ps->startLifetime = 10.f;
  ps->maxParticles = 10;
  ps->Play();
  // The first burst comes from Play itself, before any frame has run.
  EXPECT_EQ(ps->particleCount(), 4);
  Run(5);
  EXPECT_EQ(ps->particleCount(), 8) << "one more burst at the next cycle";
  Run(5);
  // Five frames are one cycle of 0.5 s, and with a lifetime of 10 s nothing dies. A third burst
  // would make 12, so only 2 of its 4 particles fit.
  EXPECT_EQ(ps->particleCount(), 10) << "capped at maxParticles";
  // Direct emission obeys the same cap.
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWhenEnabledAndDisablingClears) {
  Object* o = runtime.CreateObject("Aura");
  auto* ps = o->AddComponent<ParticleSystem>();
  // No frame has run yet: a system left at its defaults starts as soon as it is added to an active
  // object.
  EXPECT_TRUE(ps->isPlaying());
  Run(3);
  EXPECT_GT(ps->particleCount(), 0);
  ps->SetEnabled(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  Run(3);
  EXPECT_EQ(ps->particleCount(), 0);
  // Switching on counts as waking again, so the system restarts without a call to Play.
  ps->SetEnabled(true);
  EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace engine
