// Audio sources: volume and pitch checks (in code and from asset fields), playback in real time
// to the clip's end or round a loop, listener volume and pause, one-shots, enabling and
// disabling, and the table of clip lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {


// Drives audio sources through a Runtime and checks their state after simulated time. A test makes
// a source on an object, starts it, advances with StepFrames (a frame count and the seconds per
// frame), then reads position, volume or playing state. Clip lengths live in a static table, so
// the fixture clears it before and after each test and registers "hit" at 0.5 s and "music" at 2
// s, the numbers behind the timings below.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioClips::Clear();
    AudioClips::SetLength("hit", 0.5f);
    AudioClips::SetLength("music", 2.f);
  }
  void TearDown() override { AudioClips::Clear(); }

  // The fields are set before AddComponent because adding the component to an active object
  // already starts it when playOnAwake is true. Ownership moves to the object, so the returned
  // pointer is only borrowed.
  AudioSource* MakeSource(AudioClip clip, bool playOnAwake = false) {
    Object* o = runtime.CreateObject("Speaker");
    auto source = std::make_unique<AudioSource>();
    source->clip = std::move(clip);
    source->playOnAwake = playOnAwake;
    return static_cast<AudioSource*>(o->AddComponent(std::move(source)));
  }

  Runtime runtime;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct VolumeCase {
  float given;
  float expected;  // starting from 0.7
  bool logged;
};

// Finite values outside 0 to 1 are clamped without a log line, while non-finite ones leave the old
// value and warn once: 1.5 gives 1 silently, NaN keeps 0.7 with a warning.
TEST_F(AudioTest, VolumeIsClampedAndNonFiniteValuesAreRefused) {
  const std::vector<VolumeCase> cases = {
      {0.5f, 0.5f, false}, {0.f, 0.f, false},   {1.f, 1.f, false},    {-0.2f, 0.f, false},
      {1.5f, 1.f, false},  {kNaN, 0.7f, true},  {kInf, 0.7f, true},   {-kInf, 0.7f, true},
  };
  AudioSource* source = MakeSource("hit");
  const FieldInfo* field = Registry::Find("AudioSource")->FindField("volume");
  ASSERT_NE(field, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE("volume " + std::to_string(c.given));
    LogCapture log;
    // Starting each case from 0.7, which differs from every clamped result, makes a refused value
    // visible as an unchanged one.
    source->SetVolume(0.7f);
    source->SetVolume(c.given);
    EXPECT_EQ(source->volume(), c.expected);
    EXPECT_EQ(log.Count(LogLevel::Warning, "volume"), c.logged ? 1u : 0u);
    // The same rule applies to the field in asset content (JSON has no NaN; numbers only).
    if (std::isfinite(c.given)) {
      PlainValueContext ctx;
      std::string error;
      source->SetVolume(0.7f);
      // The reflected setter must clamp as SetVolume does and still report success: -0.2 returns
      // true and reads back as 0.
      ASSERT_TRUE(field->set(*source, nlohmann::json(c.given), ctx, error)) << error;
      EXPECT_EQ(source->volume(), c.expected);
      EXPECT_EQ(field->get(*source), nlohmann::json(c.expected));
    }
  }
}

TEST_F(AudioTest, PitchIsBoundedAndRefusesNonFiniteValues) {
  AudioSource* source = MakeSource("hit");
  source->SetPitch(1.5f);
  EXPECT_EQ(source->pitch(), 1.5f);
  source->SetPitch(10.f);
  EXPECT_EQ(source->pitch(), 3.f);
  // The NaN arrives while the pitch sits at the upper bound, so the 3 read back is the kept value
  // from the clamped 10.
  source->SetPitch(kNaN);
  EXPECT_EQ(source->pitch(), 3.f);
}

TEST_F(AudioTest, NonLoopingPlaybackEndsAtTheClipsEnd) {
  AudioSource* source = MakeSource("hit");
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_EQ(source->clipLength(), 0.5f);
  // Four steps reach 0.4 s of the 0.5 s clip. The next two pass the end, which stops the source
  // and sets its time back to 0.
  runtime.StepFrames(4, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-5f);
  runtime.StepFrames(2, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f) << "a finished source rewinds";
  runtime.StepFrames(3, 0.1f);
  EXPECT_FALSE(source->isPlaying()) << "and stays stopped";
}

TEST_F(AudioTest, LoopingPlaybackWrapsRound) {
  AudioSource* source = MakeSource("hit");
  source->loop = true;
  source->Play();
  // Seven steps make 0.7 s; taking off one clip length of 0.5 s leaves 0.2 s into the second
  // round.
  runtime.StepFrames(7, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
}

TEST_F(AudioTest, PlaybackRunsInRealTimeScaledByPitch) {
  AudioSource* source = MakeSource("music");
  source->SetPitch(2.f);
  // A time scale of 0 freezes scaled game time, so any progress must come from unscaled time: 3
  // steps of 0.1 s at pitch 2 give 0.6 s.
  Time::SetTimeScale(0.f);
  source->Play();
  runtime.StepFrames(3, 0.1f);
  EXPECT_NEAR(source->time(), 0.6f, 1e-5f) << "a paused game does not stop the sound";
}

TEST_F(AudioTest, ListenerPauseHoldsPlaybackExceptForSourcesThatIgnoreIt) {
  AudioSource* held = MakeSource("music");
  AudioSource* free = MakeSource("music");
  free->ignoreListenerPause = true;
  held->Play();
  free->Play();
  // The pause comes after both sources have started, so it must hold back one that is already
  // playing.
  AudioListener::SetPause(true);
  runtime.StepFrames(3, 0.1f);
  EXPECT_EQ(held->time(), 0.f);
  EXPECT_NEAR(free->time(), 0.3f, 1e-5f);
  AudioListener::SetPause(false);
  // The held source goes on from where it stood and does not catch up on the 0.3 s it missed, so
  // one step brings it to 0.1 s.
  runtime.StepFrames(1, 0.1f);
  EXPECT_NEAR(held->time(), 0.1f, 1e-5f);
}

TEST_F(AudioTest, PauseKeepsThePositionAndStopRewinds) {
  AudioSource* source = MakeSource("music");
  source->Play();
  runtime.StepFrames(2, 0.1f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // Time passing while paused adds nothing: the position stays at 0.2 s, and one step after
  // UnPause gives 0.3 s.
  runtime.StepFrames(5, 0.1f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-5f);
  source->UnPause();
  runtime.StepFrames(1, 0.1f);
  EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
}

TEST_F(AudioTest, ListenerVolumeScalesWhatIsHeardAndMuteSilences) {
  AudioSource* source = MakeSource("music");
  source->SetVolume(0.5f);
  AudioListener::SetVolume(0.5f);
  // Source and listener volumes multiply, 0.5 times 0.5. These values are exact in binary, so
  // plain equality works here.
  EXPECT_EQ(source->audibleVolume(), 0.25f);
  AudioListener::SetVolume(3.f);
  EXPECT_EQ(AudioListener::volume(), 1.f);
  AudioListener::SetVolume(kNaN);
  EXPECT_EQ(AudioListener::volume(), 1.f);
  source->mute = true;
  EXPECT_EQ(source->audibleVolume(), 0.f);
  EXPECT_EQ(source->volume(), 0.5f) << "muting keeps the volume";
}

TEST_F(AudioTest, EnablingPlaysOnAwakeAndDisablingStops) {
  AudioSource* source = MakeSource("music", /*playOnAwake=*/true);
  EXPECT_TRUE(source->isPlaying()) << "plays when created on an active object";
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  // One play from creation and one from enabling again: the second is a new start, counted as
  // such.
  EXPECT_EQ(source->playCount(), 2);
  // Deactivating the owning object stops the source just as disabling the component does. Play is
  // then refused with a single warning.
  source->object().SetActive(false);
  EXPECT_FALSE(source->isPlaying());

  LogCapture log;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "cannot play"), 1u);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipUntilTheirOwnEnd) {
  AudioSource* source = MakeSource("music");
  std::vector<std::tuple<std::string, float, bool>> started;
  // Notes every start the system announces, so the clip, the scale and the one-shot flag can be
  // checked in order at the end.
  runtime.GetSystem<AudioSystem>().onPlay.AddListener(
      [&](AudioSource&, const AudioClip& clip, float scale, bool oneShot) {
        started.emplace_back(clip.name, scale, oneShot);
      });
  // The source's own clip has not been started, so isPlaying here reflects the one-shot alone. It
  // lasts 0.5 s: still there after 0.4 s, gone after 0.6 s.
  source->PlayOneShot("hit", 2.f);
  EXPECT_TRUE(source->isPlaying());
  runtime.StepFrames(4, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  runtime.StepFrames(2, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], std::make_tuple(std::string("hit"), 1.f, true)) << "the scale is clamped to 1";
  EXPECT_EQ(started[1], std::make_tuple(std::string("music"), 1.f, false));
}

TEST_F(AudioTest, OneShotsEndAtTheirLengthOnASourcePlayingAStream) {
  AudioSource* source = MakeSource("");
  source->PlayStream(std::make_shared<AudioStream>());
  source->PlayOneShot("hit");
  EXPECT_EQ(source->oneShots().size(), 1u);
  // 0.6 s outlasts the 0.5 s one-shot, which must be removed even though the source is playing a
  // stream and not its clip.
  runtime.StepFrames(6, 0.1f);
  EXPECT_EQ(source->oneShots().size(), 0u) << "the one-shot ended";
}

// A source with no clip reports length 0, not the default length that an unknown clip name gets.
TEST_F(AudioTest, ASourceWithoutAClipDoesNotPlay) {
  AudioSource* source = MakeSource({});
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clipLength(), 0.f);
}

TEST_F(AudioTest, ClipTableGivesKnownLengthsAndTheDefaultForOthers) {
  EXPECT_EQ(AudioClip("hit").length(), 0.5f);
  EXPECT_FALSE(AudioClips::IsKnown("whoosh"));
  EXPECT_EQ(AudioClip("whoosh").length(), AudioClips::kDefaultLength);
  // The default is looked up when a length is asked for, so changing it also changes the answer
  // for a name that was never registered.
  AudioClips::SetDefaultLength(3.f);
  EXPECT_EQ(AudioClip("whoosh").length(), 3.f);

  LogCapture log;
  AudioClips::SetLength("broken", -1.f);
  AudioClips::SetLength("broken", kNaN);
  EXPECT_FALSE(AudioClips::IsKnown("broken"));
  std::string error;
  // A bad entry is skipped on its own: "swoosh" still loads and AddTable returns true, while the
  // other three entries each cost one warning naming the table.
  auto table = nlohmann::json::parse(R"({"swoosh": 0.25, "bad": "long", "neg": -2, "": 1})");
  EXPECT_TRUE(AudioClips::AddTable(table, "clips.json", error));
  EXPECT_EQ(AudioClip("swoosh").length(), 0.25f);
  EXPECT_FALSE(AudioClips::IsKnown("bad"));
  EXPECT_FALSE(AudioClips::IsKnown("neg"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "clips.json"), 3u);
  // A table that is not a JSON object fails as a whole, through the return value and the error
  // text.
  EXPECT_FALSE(AudioClips::AddTable(nlohmann::json::array(), "clips.json", error));
  EXPECT_NE(error.find("must be an object"), std::string::npos);
}

}  // namespace
}  // namespace engine
