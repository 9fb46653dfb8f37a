// Voice on the desktop: the sound output mixes a remote voice's stream beside the made-up sounds,
// resampled to the device's rate and silent when muted; and SDL's recording device, under SDL's
// disk driver reading a prepared raw file, delivers that file's tone in whole 20 ms frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "desktop/AudioOutput.h"
#include "desktop/SdlMicrophone.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Runtime.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace {

std::vector<int16_t> ToInt16(const std::vector<float>& in) {
  std::vector<int16_t> out;
  for (float f : in) out.push_back(static_cast<int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f)));
  return out;
}

// The sound output with a voice source playing a stream. No device here: the test pulls as the
// device would.
class DesktopVoiceMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    output.Attach(runtime);
    runtime.GetSystem<engine::AudioSystem>().SetStreamsPulledByOutput(true);
    voice = runtime.CreateObject("Voice")->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    voice->PlayStream(stream);
  }
  // A looping tune on a source of its own.
  engine::AudioSource* PlayMusic() {
    auto* music = runtime.CreateObject("Music")->AddComponent<engine::AudioSource>();
    music->clip = "MeadowTheme";
    music->loop = true;
    music->Play();
    return music;
  }
  engine::Runtime runtime;
  desktop::AudioOutput output;
  engine::AudioSource* voice = nullptr;
  std::shared_ptr<engine::AudioStream> stream = std::make_shared<engine::AudioStream>();
};

TEST_F(DesktopVoiceMixer, AStreamIsMixedBesideTheMadeUpSoundsAtItsPitchAndMutedIsSilent) {
  engine::AudioSource* music = PlayMusic();
  output.Sync();
  const auto voices = output.voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].stream);
  EXPECT_FALSE(voices[1].stream);

  engine::ToneMicrophone tone(500.0, 0.5);
  std::string error;
  tone.Open(error);
  std::vector<engine::Microphone::Frame> frames;
  tone.TakeFrames(0, frames);
  // A quarter of a second of voice, a fifth of it played (the music paused, to hear the voice).
  auto talk = [&](double until) {
    frames.clear();
    tone.TakeFrames(until, frames);
    for (const auto& f : frames) stream->Push(f.data(), f.size());
  };
  talk(0.25);
  music->Pause();
  output.Sync();
  std::vector<float> out(desktop::AudioOutput::kSampleRate / 5);
  output.Mix(out.data(), static_cast<int>(out.size()));
  const auto mixed = ToInt16(out);
  EXPECT_NEAR(testsupport::MeasureFrequency(mixed, desktop::AudioOutput::kSampleRate), 500.0, 500.0 * 0.02);
  EXPECT_GT(testsupport::Peak(mixed), 0.1 * 32767);
  EXPECT_NEAR(static_cast<double>(stream->stats().playedSamples), 3200, 130) << "pulled at 16 kHz";

  talk(0.5);
  voice->mute = true;
  output.Sync();
  output.Mix(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(testsupport::Peak(ToInt16(out)), 0) << "a muted voice is silent";

  voice->Stop();
  output.Sync();
  EXPECT_EQ(output.voices().size(), 1u) << "the stream voice ends with its source's stream";
}

TEST_F(DesktopVoiceMixer, AFullMixerGivesUpItsClipsBeforeAVoiceStream) {
  // Twice as many looping clips as the mixer holds.
  for (size_t k = 0; k < 2 * desktop::AudioOutput::kMaxVoices; ++k) PlayMusic();
  output.Sync();
  const auto voices = output.voices();
  EXPECT_EQ(voices.size(), desktop::AudioOutput::kMaxVoices);
  EXPECT_EQ(std::count_if(voices.begin(), voices.end(), [](const auto& v) { return v.stream; }), 1);
}

TEST(DesktopVoice, TheRecordingDeviceDeliversAPreparedFileUnderTheDiskDriver) {
  testsupport::TempDir dir;
  const std::filesystem::path file = dir.path() / "capture.raw";
  {
    // Two seconds of a 600 Hz tone at the microphone's format: 16 kHz mono signed 16-bit.
    std::ofstream raw(file, std::ios::binary);
    for (int i = 0; i < engine::Microphone::kSampleRate * 2; ++i) {
      const auto s = static_cast<int16_t>(
          std::lround(12000.0 * std::sin(2 * std::numbers::pi * 600.0 * i / engine::Microphone::kSampleRate)));
      raw.write(reinterpret_cast<const char*>(&s), sizeof s);
    }
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);

  desktop::SdlMicrophone mic;
  std::string error;
  ASSERT_TRUE(mic.Open(error)) << error;
  EXPECT_TRUE(mic.IsOpen());
  std::vector<engine::Microphone::Frame> frames;
  for (int tries = 0; tries < 400 && frames.size() < 50; ++tries) {
    SDL_Delay(5);
    mic.TakeFrames(0, frames);
  }
  mic.Close();
  EXPECT_FALSE(mic.IsOpen());
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILEIN");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  ASSERT_GE(frames.size(), 50u);
  std::vector<int16_t> all;
  for (size_t f = 0; f < 50; ++f) all.insert(all.end(), frames[f].begin(), frames[f].end());
  EXPECT_NEAR(testsupport::MeasureFrequency(all, engine::Microphone::kSampleRate), 600.0, 600.0 * 0.02);
  EXPECT_NEAR(testsupport::Peak(all), 12000, 200);
}

}  // namespace
