// Sounds made up from clip names, and the sound output following the game's audio sources
// (volume, mute, listener volume, pause, stop, destruction) without a sound device.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/AudioOutput.h"
#include "desktop/ToneSynth.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace {

using desktop::AudioOutput;
using desktop::Tone;
using desktop::ToneSynth;

// Compares tones as whole rendered waveforms, then drives an AudioOutput attached to a Runtime,
// with the test itself pulling samples through Mix. Play and PlayOneShot show up in the voice list
// at once, while the tests call Sync after later changes to a source or the listener before they
// look. Mixing also moves the voices forward in time, so the order of change, Sync and Mix decides
// what a check sees.
std::vector<float> Render(const Tone& t, int rate = 8000) {
  std::vector<float> out;
  // Runs ten samples past the end, so the tail is compared too: 0.25 s at 8000 Hz gives 2010
  // samples, the last ten at or after the end.
  for (int i = 0; i < static_cast<int>(t.seconds * static_cast<float>(rate)) + 10; ++i)
    out.push_back(ToneSynth::Sample(t, static_cast<double>(i) / rate));
  return out;
}

TEST(DesktopToneSynth, EachNameHasItsOwnRepeatableBoundedSound) {
  const std::vector<std::string> names = {"TimeUp", "Hit", "MeadowTheme", "Victory", "Punch", "Shield"};
  std::vector<std::vector<float>> sounds;
  for (const std::string& name : names) {
    for (bool looping : {false, true}) {
      SCOPED_TRACE(name + (looping ? " (looping)" : ""));
      const Tone t = ToneSynth::ToneFor(name, looping);
      const auto samples = Render(t);
      // Exact float equality on a freshly built tone: randomness or state kept between calls would
      // fail here.
      EXPECT_EQ(samples, Render(ToneSynth::ToneFor(name, looping))) << "the same every time";
      float peak = 0.f;
      for (float s : samples) {
        // Must come before the peak is taken: std::max(peak, NaN) returns peak, so a NaN would
        // otherwise pass unnoticed.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
      }
      EXPECT_LE(peak, 1.f);
      EXPECT_GT(peak, 0.2f) << "audible";
      if (looping) {
        EXPECT_GT(t.seconds, 1.f) << "music is a phrase";
      } else {
        EXPECT_LT(t.seconds, 0.4f) << "effects are short";
      }
      // Holds for looping tones too: Sample does not wrap round, so repeating a phrase is up to
      // its caller.
      EXPECT_EQ(ToneSynth::Sample(t, t.seconds + 0.01), 0.f);
      EXPECT_EQ(ToneSynth::Sample(t, -0.01), 0.f);
      // One entry per name keeps sounds[i] in step with names[i], which the failure message below
      // relies on.
      if (!looping) sounds.push_back(samples);
    }
  }
  for (size_t i = 0; i < sounds.size(); ++i)
    for (size_t j = i + 1; j < sounds.size(); ++j) EXPECT_NE(sounds[i], sounds[j]) << names[i] << " / " << names[j];
}

class DesktopOutput : public ::testing::Test {
 protected:
  void SetUp() override { output.Attach(runtime); }
  engine::AudioSource* Source(const char* clip, bool loop) {
    auto* s = runtime.CreateObject(clip)->AddComponent<engine::AudioSource>();
    // Leaves the start to the test's own Play call.
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  float Peak(int frames) {
    std::vector<float> buffer(static_cast<size_t>(frames));
    // One float per frame. The call also uses up that much playing time, so Peak is a way to
    // advance the voices as well as to measure them.
    output.Mix(buffer.data(), frames);
    float peak = 0.f;
    for (float v : buffer) peak = std::max(peak, std::fabs(v));
    return peak;
  }
  // Declared before the output, so it is destroyed after it and outlives the attachment.
  engine::Runtime runtime;
  AudioOutput output;
};

TEST_F(DesktopOutput, VoicesFollowTheirSources) {
  auto* music = Source("MeadowTheme", true);
  music->SetVolume(0.5f);
  music->Play();
  ASSERT_EQ(output.voices().size(), 1u);
  EXPECT_TRUE(output.voices()[0].loop);
  EXPECT_FLOAT_EQ(output.voices()[0].gain, 0.5f);
  EXPECT_GT(Peak(AudioOutput::kSampleRate), 0.01f);

  struct Step {
    const char* name;
    std::function<void()> act;
    float gain;
    bool paused;
  };
  auto& audio = runtime.GetSystem<engine::AudioSystem>();
  // The steps build on each other: the volume of 0.2 set first is what returns when the listener
  // goes back to 1 (0.2 x 1) and after unmuting.
  const std::vector<Step> steps = {
      {"source volume", [&] { music->SetVolume(0.2f); }, 0.2f, false},
      {"listener volume (the mute option)", [&] { audio.SetListenerVolume(0.f); }, 0.f, false},
      {"listener back", [&] { audio.SetListenerVolume(1.f); }, 0.2f, false},
      {"source muted", [&] { music->mute = true; }, 0.f, false},
      {"unmuted", [&] { music->mute = false; }, 0.2f, false},
      {"paused", [&] { music->Pause(); }, 0.2f, true},
      {"listener paused", [&] { music->UnPause(); audio.SetListenerPaused(true); }, 0.2f, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    // Mute is a plain field write, so the new value is picked up here.
    output.Sync();
    ASSERT_EQ(output.voices().size(), 1u);
    EXPECT_NEAR(output.voices()[0].gain, s.gain, 1e-5f);
    EXPECT_EQ(output.voices()[0].paused, s.paused);
  }
  // The gain is still 0.2 here, so the silence comes from the paused flag.
  EXPECT_EQ(Peak(1000), 0.f) << "a paused voice is silent";
  audio.SetListenerPaused(false);

  music->Stop();
  output.Sync();
  EXPECT_TRUE(output.voices().empty()) << "stopped";

  // Gives the output a voice again, so that the empty list below is due to the destruction.
  music->Play();
  runtime.Destroy(&music->object());
  runtime.Step(1.f / 60.f);
  output.Sync();
  EXPECT_TRUE(output.voices().empty()) << "destroyed";
}

TEST_F(DesktopOutput, OneShotsAndPlainClipsEndByThemselvesAndARestartReplaces) {
  auto* hits = Source("Hit", false);
  hits->Play();
  hits->Play();  // a restart: still one main voice
  hits->PlayOneShot("Punch", 0.5f);
  auto voices = output.voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[1].oneShot);
  EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
  Peak(AudioOutput::kSampleRate);  // one second: both short sounds are over
  output.Sync();
  EXPECT_TRUE(output.voices().empty());
  EXPECT_EQ(Peak(100), 0.f);
}

TEST_F(DesktopOutput, DetachingStopsListening) {
  output.Detach();
  // Play alone adds a voice while attached, so no Sync is needed to show that the link is cut.
  Source("Hit", false)->Play();
  EXPECT_TRUE(output.voices().empty());
}

}  // namespace
