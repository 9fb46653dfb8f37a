// Live sound for voice chat: the synthetic microphone's frames and pacing, frames assembled from
// pieces, and the jitter buffer between the network and playback (prefill, silence in gaps, the
// bounded backlog), also as an audio source plays it headless (volume and mute).
#include <gtest/gtest.h>

#include <numeric>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Runtime.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

// Follows live sound from capture to playback. ToneMicrophone turns the time it is given into
// fixed-size frames, FrameAssembler cuts pieces of any length into such frames, and AudioStream
// buffers pushed samples until Pull takes them. The later tests attach a stream to an AudioSource
// and let Runtime steps do the pulling. Ramp supplies consecutive sample values, so a lost,
// repeated or reordered sample shows up by its value.
std::vector<int16_t> Ramp(size_t count, int16_t start = 1) {
  std::vector<int16_t> v(count);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// The time is passed in as an argument, so no real waiting is needed. 0.019 s is too short for a
// frame, and 0.25 s gives 12 whole ones.
TEST(ToneMicrophone, DeliversWholeFramesAsRealTimePasses) {
  ToneMicrophone mic(500.0, 0.5);
  std::vector<Microphone::Frame> frames;
  mic.TakeFrames(0.0, frames);
  EXPECT_TRUE(frames.empty()) << "closed: nothing";
  std::string error;
  ASSERT_TRUE(mic.Open(error));
  mic.TakeFrames(10.0, frames);  // the first look is the start
  EXPECT_TRUE(frames.empty());
  mic.TakeFrames(10.019, frames);
  EXPECT_TRUE(frames.empty());
  mic.TakeFrames(10.25, frames);
  EXPECT_EQ(frames.size(), 12u);
  // A long stall does not come back as a burst.
  mic.TakeFrames(100.0, frames);
  // TakeFrames appends to the vector, so the 12 earlier frames still count. The stall of almost 90
  // s adds only the capped number.
  EXPECT_EQ(frames.size(), 12u + ToneMicrophone::kMaxCatchUpFrames);

  std::vector<int16_t> all;
  // Joining the frames lets the frequency check notice breaks in the wave at frame borders.
  for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  EXPECT_NEAR(testsupport::MeasureFrequency(all, Microphone::kSampleRate), 500.0, 0.5);
  // Half of the 16-bit maximum is 16383.5; the tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(testsupport::Peak(all), 0.5 * 32767, 2);
  mic.Close();
  EXPECT_FALSE(mic.IsOpen());
}

TEST(Microphone, ComesFromTheInstalledFactoryOnly) {
  Microphone::SetFactory({});
  EXPECT_FALSE(Microphone::HasFactory());
  EXPECT_EQ(Microphone::Create(), nullptr);
  Microphone::SetFactory([] { return std::make_unique<ToneMicrophone>(300.0); });
  auto mic = Microphone::Create();
  ASSERT_NE(mic, nullptr);
  EXPECT_FALSE(mic->IsOpen()) << "a new microphone is closed until something records";
  // The factory is static, so it is removed again to keep it from reaching other tests.
  Microphone::SetFactory({});
}

TEST(FrameAssembler, JoinsPiecesOfAnyLengthIntoFrames) {
  FrameAssembler assembler;
  std::vector<Microphone::Frame> frames;
  const auto samples = Ramp(1000);
  size_t at = 0;
  // The sizes hit different borders: 7 + 313 fills a frame of 320 exactly, 1 + 400 fills the
  // second and leaves 81, and 81 + 279 fills the third and leaves 40.
  for (size_t piece : {7u, 313u, 1u, 400u, 279u}) {
    assembler.Append(samples.data() + at, piece, frames);
    at += piece;
  }
  ASSERT_EQ(frames.size(), 3u);  // 960 of the 1000
  for (size_t f = 0; f < frames.size(); ++f)
    for (size_t i = 0; i < frames[f].size(); ++i) ASSERT_EQ(frames[f][i], samples[f * 320 + i]);
}

TEST(AudioStream, WaitsForThePrefillThenPlaysInOrder) {
  AudioStream stream;
  // One sample short of the prefill, so the single sample pushed later is what starts playback.
  const auto first = Ramp(AudioStream::kPrefillSamples - 1);
  stream.Push(first.data(), first.size());
  // Filled with 7 so that the zeros expected below can only have been written by Pull.
  std::vector<int16_t> out(100, 7);
  EXPECT_EQ(stream.Pull(out.data(), out.size()), 0u) << "below the prefill nothing plays";
  EXPECT_EQ(out, std::vector<int16_t>(100, 0));
  const int16_t one = 5000;
  stream.Push(&one, 1);
  EXPECT_TRUE(stream.playing());
  EXPECT_EQ(stream.Pull(out.data(), out.size()), 100u);
  // The refused Pull consumed nothing: output begins with the first sample pushed.
  EXPECT_EQ(out, Ramp(100));
}

TEST(AudioStream, FillsAGapWithSilenceAndWaitsForThePrefillAgain) {
  AudioStream stream;
  const auto samples = Ramp(AudioStream::kPrefillSamples);
  stream.Push(samples.data(), samples.size());
  // Asks for 40 samples more than are buffered. Pull returns the number of real samples and writes
  // zeros over the rest, which counts as one underrun and 40 silent samples.
  std::vector<int16_t> out(AudioStream::kPrefillSamples + 40, 1);
  EXPECT_EQ(stream.Pull(out.data(), out.size()), AudioStream::kPrefillSamples);
  EXPECT_TRUE(std::all_of(out.end() - 40, out.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(stream.playing());
  EXPECT_EQ(stream.stats().underruns, 1u);
  EXPECT_EQ(stream.stats().silentSamples, 40u);
  const auto few = Ramp(10);
  stream.Push(few.data(), few.size());
  // Ten samples are buffered and ten are asked for, yet none come out, because the underrun put
  // the stream back to waiting for its prefill.
  EXPECT_EQ(stream.Pull(out.data(), 10), 0u) << "a trickle after a gap waits for the prefill";
}

TEST(AudioStream, DropsTheOldestBeyondTheBacklog) {
  AudioStream stream;
  const auto burst = Ramp(AudioStream::kMaxBacklogSamples + 500);
  stream.Push(burst.data(), burst.size());
  EXPECT_EQ(stream.buffered(), AudioStream::kMaxBacklogSamples);
  EXPECT_EQ(stream.stats().droppedSamples, 500u);
  int16_t next = 0;
  stream.Pull(&next, 1);
  // With 500 samples dropped from the front, the first one left is the one at index 500.
  EXPECT_EQ(next, burst[500]) << "the newest are kept";
}

TEST(AudioStream, GainScalesWhatIsPlayedAndZeroIsSilentButKeepsTime) {
  AudioStream stream;
  // Turns on the record of played samples that played() returns; the limit is well above the 1000
  // samples pulled here.
  stream.KeepPlayed(10000);
  std::vector<int16_t> loud(2000, 10000);
  stream.Push(loud.data(), loud.size());
  std::vector<int16_t> out(500);
  stream.Pull(out.data(), out.size(), 0.5f);
  EXPECT_EQ(out[0], 5000);
  stream.Pull(out.data(), out.size(), 0.f);
  EXPECT_EQ(testsupport::Peak(out), 0);
  // Two pulls of 500 take 1000 of the 2000 samples, although the second had zero gain.
  EXPECT_EQ(stream.buffered(), 1000u) << "a muted stream is still consumed";
  EXPECT_EQ(stream.played().size(), 1000u);
}

class StreamingSource : public ::testing::Test {
 protected:
  AudioSource* MakeSource() {
    Object* o = runtime.CreateObject("Voice");
    auto source = std::make_unique<AudioSource>();
    // Nothing starts when the component is added, so PlayStream alone begins playback.
    source->playOnAwake = false;
    return static_cast<AudioSource*>(o->AddComponent(std::move(source)));
  }
  // Pushes `seconds` of a 440 Hz tone and steps the runtime as long.
  void PlayTone(AudioStream& stream, double seconds) {
    ToneMicrophone tone(440.0, 0.5);
    std::string error;
    tone.Open(error);
    std::vector<Microphone::Frame> frames;
    // The first call only sets the microphone's starting time, so the loop's times count from 0.
    tone.TakeFrames(0, frames);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      frames.clear();
      tone.TakeFrames((i + 1) / 60.0, frames);
      // Pushing before the step makes new samples available to that step. Only whole frames
      // arrive, so a step may have nothing to push.
      for (const auto& f : frames) stream.Push(f.data(), f.size());
      runtime.Step(1.f / 60);
    }
  }
  Runtime runtime;
};

TEST_F(StreamingSource, HeadlessTheSourceConsumesItsStreamAtItsAudibleVolume) {
  AudioSource* source = MakeSource();
  auto stream = std::make_shared<AudioStream>();
  stream->KeepPlayed(AudioStream::kSampleRate * 10);
  source->PlayStream(stream);
  EXPECT_TRUE(source->isPlaying());
  PlayTone(*stream, 1.0);
  const auto heard = stream->played();
  EXPECT_NEAR(static_cast<double>(heard.size()), AudioStream::kSampleRate, 300);
  EXPECT_LT(stream->buffered(), AudioStream::kPrefillSamples + 400) << "playback keeps pace with arrival";
  EXPECT_NEAR(testsupport::MeasureFrequency(heard, AudioStream::kSampleRate), 440.0, 440.0 * 0.02);

  source->mute = true;
  // Setting the limit to 0 discards the audible samples recorded so far; otherwise they would
  // spoil the silence check below.
  stream->KeepPlayed(0);
  stream->KeepPlayed(AudioStream::kSampleRate * 10);
  PlayTone(*stream, 0.5);
  // Shows that samples were still consumed while muted; without it, an empty record would also
  // pass the peak check.
  EXPECT_GT(stream->played().size(), 7000u);
  EXPECT_EQ(testsupport::Peak(stream->played()), 0) << "a muted source is silent";

  source->Stop();
  EXPECT_EQ(source->stream(), nullptr);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(StreamingSource, AnOutputThatPlaysStreamsTakesThemOver) {
  AudioSource* source = MakeSource();
  auto stream = std::make_shared<AudioStream>();
  int started = 0;
  runtime.GetSystem<AudioSystem>().onStream.AddListener([&](AudioSource& s) { started += &s == source; });
  // With this set, stepping the runtime no longer pulls from streams, though onStream still
  // announces the start.
  runtime.GetSystem<AudioSystem>().SetStreamsPulledByOutput(true);
  source->PlayStream(stream);
  EXPECT_EQ(started, 1);
  PlayTone(*stream, 0.1);
  // Real and silent samples are added together so that even a Pull that found too little data
  // would show.
  EXPECT_EQ(stream->stats().playedSamples + stream->stats().silentSamples, 0u) << "left to the output";
}

}  // namespace
}  // namespace engine
