// The small light, particle and sound behaviours of fighters, attacks and stages.
#include <gtest/gtest.h>

#include <vector>

#include "attacks/AudioRandomClip.h"
#include "attacks/ChangeParticleSize.h"
#include "attacks/LightOn.h"
#include "attacks/PlayAudios.h"
#include "attacks/ShadowController.h"
#include "attacks/StopParticles.h"
#include "attacks/StopParticlesOnCollision.h"
#include "core/GraphicsManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/effects/Light.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/ProjectedShadow.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace vantor::testing {
namespace {

// Runs light, particle, sound and shadow behaviours on bare objects in a headless runtime, with
// time moved on by hand. A typical test adds an engine component, adds the behaviour that drives
// it, sets public fields before the first step, then steps and reads the engine component back.
// Two tests build their object inactive instead, because waking is itself what they check or must
// avoid. The fixture gives them in-memory settings, a log capture and a runtime emptied at
// teardown.
constexpr float kFrame = 0.02f;

class EffectBehaviours : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  // Objects are destroyed here, while the log capture and the runtime are both still alive;
  // fixture members are only destructed after TearDown.
  void TearDown() override { runtime.DestroyAllImmediately(); }

  engine::LogCapture log;
  engine::Runtime runtime;
};

TEST_F(EffectBehaviours, ALightFadesInToItsIntensityAndOutAgainAfterItsDelay) {
  engine::Object* o = runtime.CreateObject("Glow");
  auto* light = o->AddComponent<engine::Light>();
  light->intensity = 0.6f;
  auto* fade = o->AddComponent<LightOn>();
  fade->duration = 0.1f;
  fade->off = true;
  fade->delayOff = 1.f;
  runtime.Step(kFrame);
  // maxLight is taken from the light's own intensity, so 0.6 has to be set before the first step.
  EXPECT_EQ(fade->maxLight, 0.6f);
  // A plain share of the duration would give 0.02 / 0.1 * 0.6 = 0.12. The 0.15 expected here is
  // also the first step of the zero-intensity test below, which uses the default duration.
  EXPECT_NEAR(light->intensity, 0.15f, 1e-6f) << "the first step of the fade-in";
  // At 0.52 s the 0.1 s fade-in is over but the 1 s delay has not run out. At 1.52 s both have
  // passed, fade-out included. The exact comparisons require the fade to end on its limits, not
  // near them.
  runtime.StepSeconds(0.5f, kFrame);
  EXPECT_EQ(light->intensity, 0.6f);
  runtime.StepSeconds(1.f, kFrame);
  EXPECT_EQ(light->intensity, 0.f);
}

TEST_F(EffectBehaviours, ALightWithNoIntensityRisesOnceThenSettlesAtZero) {
  engine::Object* o = runtime.CreateObject("Glow");
  auto* light = o->AddComponent<engine::Light>();
  light->intensity = 0.f;
  o->AddComponent<LightOn>();
  runtime.Step(kFrame);
  // With a target of zero the first step still overshoots to 0.15, and the following steps must
  // bring the light back to exactly zero.
  EXPECT_NEAR(light->intensity, 0.15f, 1e-6f);
  runtime.Step(kFrame);
  runtime.Step(kFrame);
  EXPECT_EQ(light->intensity, 0.f);
}

TEST_F(EffectBehaviours, ParticlesShrinkBySteps) {
  engine::Object* o = runtime.CreateObject("Sparks");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->startSize = 0.2f;
  auto* shrink = o->AddComponent<ChangeParticleSize>();
  // Holds the starting size plus each new value seen after a step, so twenty steps of 0.01 s
  // reduce to the distinct sizes.
  std::vector<float> written{ps->startSize};
  for (int n = 0; n < 20; ++n) {
    runtime.Step(0.01f);
    if (written.back() != ps->startSize) written.push_back(ps->startSize);
  }
  // Four entries mean three changes of -0.08: 0.2, 0.12, 0.04, -0.04. The last one goes below
  // zero, so the size is not clamped.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_NEAR(written[1], 0.12f, 1e-6f);
  EXPECT_NEAR(written[2], 0.04f, 1e-6f);
  EXPECT_NEAR(written[3], -0.04f, 1e-6f);
  EXPECT_EQ(shrink->actualSize, ps->startSize);
}

TEST_F(EffectBehaviours, StoppedParticlesLiveOnUnlessAContactClearsThem) {
  engine::Object* o = runtime.CreateObject("Trail");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  // At 100 particles a second, plenty are still alive 0.1 s after the stop at 0.5 s. Stopping ends
  // emission but leaves them to live out their time.
  ps->rateOverTime = 100.f;
  o->AddComponent<StopParticles>()->time = 0.5f;
  runtime.StepSeconds(0.6f, kFrame);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_GT(ps->particleCount(), 0);

  engine::Object* ball = runtime.CreateObject("Ball");
  ball->AddComponent<engine::Body>()->isKinematic = true;
  ball->AddComponent<engine::SphereVolume>()->isTrigger = true;
  auto* glow = runtime.CreateObject("Glow")->AddComponent<engine::ParticleSystem>();
  auto* stopper = ball->AddComponent<StopParticlesOnCollision>();
  // The null entry checks that an empty slot in the list is skipped.
  stopper->particleSystems = {glow, nullptr};
  stopper->delay = 0.1f;
  // Waiting longer than the 0.1 s delay without a contact shows that the delay counts from the
  // contact, not from creation.
  runtime.StepSeconds(0.2f, kFrame);
  // Neither object is given a position, so the wall appears on top of the ball and the next step
  // reports the contact.
  engine::Object* wall = runtime.CreateObject("Wall");
  wall->AddComponent<engine::BoxVolume>()->isTrigger = true;
  runtime.Step(kFrame);
  EXPECT_TRUE(glow->isPlaying()) << "the delay runs first";
  runtime.StepSeconds(0.15f, kFrame);
  EXPECT_FALSE(glow->isPlaying());
  // Unlike the timed stop above, the contact also removes the particles already in the air.
  EXPECT_EQ(glow->particleCount(), 0);
}

TEST_F(EffectBehaviours, EachSourcePlaysAtItsOwnStartTime) {
  engine::Object* o = runtime.CreateObject("Jingle");
  std::vector<engine::AudioSource*> sources;
  auto* audios = o->AddComponent<PlayAudios>();
  for (const char* clip : {"A", "B", "C"}) {
    auto* s = runtime.CreateObject(clip)->AddComponent<engine::AudioSource>();
    // With playOnAwake off, playCount counts only the plays started by PlayAudios.
    s->playOnAwake = false;
    s->clip = clip;
    sources.push_back(s);
    audios->audios.emplace_back(s);
  }
  audios->startTimes = {0.5f, 0.1f};  // the third source has no start time
  runtime.Step(kFrame);
  EXPECT_EQ(audios->listNumber, 3);
  EXPECT_TRUE(log.Contains("3 sources but 2 start times"));
  // At 0.22 s only B, due at 0.1 s, has started. At 0.62 s A, due at 0.5 s, has joined it, while C
  // without a start time stays silent.
  runtime.StepSeconds(0.2f, kFrame);
  EXPECT_EQ(sources[0]->playCount(), 0);
  EXPECT_EQ(sources[1]->playCount(), 1);
  runtime.StepSeconds(0.4f, kFrame);
  EXPECT_EQ(sources[0]->playCount(), 1);
  EXPECT_EQ(sources[2]->playCount(), 0);
}

TEST_F(EffectBehaviours, ARandomClipPlaysOnCreationAndNothingWithoutClips) {
  engine::Object* o = runtime.CreateObject("Voice");
  o->SetActive(false);  // the fields are set before the component is created
  auto* source = o->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  auto* random = o->AddComponent<AudioRandomClip>();
  random->audioSource = source;
  random->audioClips = {engine::AudioClip("Hey"), engine::AudioClip("Ho")};
  o->SetActive(true);
  // No step has run: activating the object wakes the component, which picks and plays a clip
  // within that call.
  EXPECT_EQ(source->playCount(), 1);
  EXPECT_TRUE(source->clip == engine::AudioClip("Hey") || source->clip == engine::AudioClip("Ho"));
  // With an empty list both methods must return without picking an index or playing, so the count
  // stays at 1.
  random->audioClips.clear();
  random->ChangeClip();
  random->AssignRandomClip();
  EXPECT_EQ(source->playCount(), 1);
}

TEST_F(EffectBehaviours, AFighterShadowShowsOnlyInTheLowPresetAndFollowsEveryChange) {
  engine::Object* holder = runtime.CreateObject("GraphicsManager");
  holder->SetActive(false);  // the options service without its start-up
  GraphicsManager::i = holder->AddComponent<GraphicsManager>();
  engine::Object* light = runtime.CreateObject("Sun");
  // The controller finds its light by this tag, so the light must exist and be tagged before the
  // first step.
  light->tag = ShadowController::kMainLightTag;
  engine::Object* shadow = runtime.CreateObject("Shadow");
  shadow->AddComponent<engine::ProjectedShadow>();
  auto* controller = shadow->AddComponent<ShadowController>();
  runtime.Step(kFrame);
  EXPECT_FALSE(shadow->activeSelf()) << "a fresh install has no preset";
  EXPECT_EQ(controller->shadowConfig->lightSource.get(), light);

  // The options' change event reaches the inactive shadow.
  engine::Settings::SetInt(GraphicsManager::kQualityKey, 1);
  // The test raises the event by hand after writing the preset: 1 shows the shadow and 3 hides it.
  GraphicsManager::i->graphicsChange.Invoke();
  EXPECT_TRUE(shadow->activeSelf());
  engine::Settings::SetInt(GraphicsManager::kQualityKey, 3);
  GraphicsManager::i->graphicsChange.Invoke();
  EXPECT_FALSE(shadow->activeSelf());

  // A destroyed controller must take its listener with it, or the next change event would call
  // into a dead object.
  runtime.DestroyImmediately(shadow);
  EXPECT_EQ(GraphicsManager::i->graphicsChange.ListenerCount(), 0u);
}

}  // namespace
}  // namespace vantor::testing
