// Options on the headless runtime: the battle's time scale from the game speed, the frame-rate
// request and cap, the preset sizes and the automatic choice from the measured rate (which must not
// divide by zero while paused), the older GameManager's constants, the music and mute switches
// applied to audio, the fading music player and the settings panel's slide.
#include "core/GraphicsManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/BattleControllerStub.h"
#include "core/FadeAudio.h"
#include "core/GameManager.h"
#include "core/MusicController.h"
#include "core/SettingsOptions.h"
#include "engine/anim/StateMachine.h"
#include "engine/app/Application.h"
#include "engine/app/Facilities.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Screen.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Toggle.h"

namespace vantor {
namespace {

using engine::QualitySettings;
using engine::Screen;
using engine::Settings;

// Facilities and settings are reached through static calls, so a value left by one test would
// steer the next; both ends of a test reset them. The runtime is a member: it is built before
// SetUp runs and outlives TearDown.
class CoreOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Facilities::Reset();
    Settings::OpenInMemory();
  }
  void TearDown() override {
    // A test may set a battle controller, and its static handle would otherwise carry over into
    // the next test, where an online battle changes the frame cap.
    GameController::i.reset();
    engine::Facilities::Reset();
    Settings::OpenInMemory();
  }
  // The component gets a new object of its own, so two calls never put components on the same
  // object. Start-up work waits for a step of the runtime, which lets a test set fields first.
  template <class T>
  T* Make(const char* name = "Graphics") {
    return runtime.CreateObject(name)->AddComponent<T>();
  }
  engine::Runtime runtime;
};

TEST_F(CoreOptions, GameSpeedSetsTheBattleTimeScale) {
  struct Case {
    std::optional<int> stored;
    float expected;
  };
  // Stored 0, 1 and 2 climb in steps of 0.125 from 1.15, and a missing value counts as 0. An
  // unknown value is not clamped to the nearest end: 5 gives 1.25, not 1.4, and -1 gives 1.25, not
  // 1.15.
  const std::vector<Case> cases = {{0, 1.15f}, {1, 1.275f}, {2, 1.4f}, {std::nullopt, 1.15f},
                                   {5, 1.25f}, {-1, 1.25f}, {3, 1.25f}};
  for (const Case& c : cases) {
    Settings::DeleteAll();
    if (c.stored) Settings::SetInt("GameSpeed", *c.stored);
    engine::Runtime battle;
    engine::LogCapture log;
    battle.CreateObject("Graphics")->AddComponent<GraphicsManager>();
    battle.Step(1.f / 60.f);
    // The message shows -100 for a missing value because -1 is itself one of the stored cases.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.expected) << (c.stored ? *c.stored : -100);
    EXPECT_TRUE(log.Contains("Time scale")) << "the time scale is written to the log";
  }
  EXPECT_FLOAT_EQ(GraphicsManager::TimeScaleForGameSpeed(1), 1.275f);
}

TEST_F(CoreOptions, NothingStoredAsksForSixtyAndChoosesAPresetFiveSecondsLater) {
  struct Case {
    float frameSeconds;  // real time per frame
    int preset;
    int height;
  };
  // The heights are the full 1080, three quarters of it (810) and half of it (540), chosen at
  // about 60, 40 and 20 frames a second.
  const std::vector<Case> cases = {{1.f / 60.f, 3, 1080}, {1.f / 40.f, 2, 810}, {1.f / 20.f, 1, 540}};
  for (const Case& c : cases) {
    // The previous case left a smaller screen, a quality level and a frame-rate request behind;
    // without the reset they would leak into the checks of this one.
    engine::Facilities::Reset();
    Settings::DeleteAll();
    engine::Runtime battle;
    auto* g = battle.CreateObject("Graphics")->AddComponent<GraphicsManager>();
    int raised = 0;
    int storedWhenRaised = -1;
    // The listener notes what is stored at the moment of the event, which pins the order: the
    // preset is written first and the event raised afterwards. The -1 stays in place if the event
    // never comes.
    g->graphicsChange.AddListener([&] {
      ++raised;
      storedWhenRaised = Settings::GetInt("userQualityGraphics");
    });
    battle.Step(c.frameSeconds);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_FALSE(Settings::HasKey("userQualityGraphics")) << "nothing chosen yet";
    // The wait runs in game time but StepSeconds takes real time, hence the division by the time
    // scale. 4 / 1.15 is about 3.48 real seconds for 4 game seconds; the next 1.5 / 1.15 bring the
    // total to 5.5, past the five-second mark.
    battle.StepSeconds(4.f / 1.15f, c.frameSeconds);
    EXPECT_EQ(raised, 0) << "still measuring 4 s of game time in";
    battle.StepSeconds(1.5f / 1.15f, c.frameSeconds);
    EXPECT_EQ(Settings::GetInt("userQualityGraphics"), c.preset) << "fps " << g->fps;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.preset);
    EXPECT_EQ(Screen::height(), c.height);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(storedWhenRaised, c.preset) << "listeners read the new stored value";
    EXPECT_EQ(QualitySettings::vSyncCount(), 0) << "the quality change keeps the vertical sync";
    // The measure is the real frame rate, not the one in scaled time. With frames of 1/20 s a
    // scaled measure would read 20 / 1.15, about 17.4, and miss the tolerance of 1.5.
    EXPECT_NEAR(g->fps, 1.f / c.frameSeconds, 1.5f);
  }
}

TEST_F(CoreOptions, FrameRateMeasureSurvivesPausesAndZeroLengthFrames) {
  auto* g = Make<GraphicsManager>();
  runtime.SetTimeScale(0.f);  // paused before the first measure
  // Both values are zero and nothing has been measured yet, so there is no earlier rate to keep;
  // the result has to be a plain 0 rather than an infinity or a NaN.
  g->MeasureFrame(0.f, 0.f);
  EXPECT_EQ(g->fps, 0.f);
  EXPECT_EQ(g->deltaTime, 0.f);

  runtime.StepSeconds(2.f, 1.f / 30.f);  // the first frame sets the time scale 1.15
  const float measured = g->fps;
  EXPECT_NEAR(measured, 30.f, 1.5f);
  runtime.SetTimeScale(0.f);
  // Game time stands still in two ways here: a zero time scale over frames of normal length, then
  // frames that have no length at all. The exact comparison below means that neither may touch the
  // smoothed value, not even slightly.
  runtime.StepFrames(200, 1.f / 30.f);
  runtime.StepFrames(5, 0.f);
  EXPECT_TRUE(std::isfinite(g->fps));
  EXPECT_EQ(g->fps, measured) << "the measure holds while no game time passes";
  EXPECT_TRUE(std::isfinite(g->deltaTime));
  // The smoothed frame time is what the rate is derived from, so it has to stay above zero for the
  // first frame after the pause to give a finite rate.
  EXPECT_GT(g->deltaTime, 0.f);
  runtime.SetTimeScale(1.15f);
  // Three frames leave little time to recover, so a measure that had drifted during the 200 paused
  // frames would show up here.
  runtime.StepFrames(3, 1.f / 30.f);
  EXPECT_NEAR(g->fps, 30.f, 1.5f) << "and picks up where it was";
}

TEST_F(CoreOptions, PresetSizesFromTheDisplay) {
  struct Case {
    int w, h, medW, medH, lowW, lowH;
  };
  // Medium is three quarters of the display and low is half. A display with a side under 720 keeps
  // its full size in both, as 600 high and 700 wide show. Fractions are cut off: 1921 * 0.75 =
  // 1440.75 gives 1440, and 1081 / 2 = 540.5 gives 540.
  const std::vector<Case> cases = {{1280, 720, 960, 540, 640, 360},
                                   {1280, 600, 1280, 600, 1280, 600},
                                   {700, 1600, 700, 1600, 700, 1600},
                                   {1921, 1081, 1440, 810, 960, 540}};
  for (const Case& c : cases) {
    engine::Facilities::Reset();
    // The display is set before the component starts, because the preset sizes are worked out from
    // it at start-up.
    Screen::SetDisplay(c.w, c.h);
    engine::Runtime battle;
    auto* g = battle.CreateObject("Graphics")->AddComponent<GraphicsManager>();
    battle.Step(1.f / 60.f);
    EXPECT_EQ(g->originalWidth, c.w);
    EXPECT_EQ(g->originalHeight, c.h);
    EXPECT_EQ(std::make_pair(g->medResW, g->medResH), std::make_pair(c.medW, c.medH)) << c.w << "x" << c.h;
    EXPECT_EQ(std::make_pair(g->minResW, g->minResH), std::make_pair(c.lowW, c.lowH)) << c.w << "x" << c.h;
  }
}

TEST_F(CoreOptions, PresetsStoreOnlyWhenTheSizeChangesAndColourTheirButtons) {
  Screen::SetDisplay(1280, 720);
  engine::Object* o = runtime.CreateObject("Graphics");
  // The object stays inactive while the captions, the listener and the stored preset are put in
  // place. Activating it then lets start-up see them together; otherwise the event raised at
  // start-up could be missed.
  o->SetActive(false);
  auto* g = o->AddComponent<GraphicsManager>();
  engine::ui::Text* captions[3];
  for (int k = 0; k < 3; ++k) captions[k] = runtime.CreateObject("caption")->AddComponent<engine::ui::Text>();
  g->min = captions[0];
  g->med = captions[1];
  g->max = captions[2];
  int raised = 0;
  g->graphicsChange.AddListener([&] { ++raised; });
  Settings::SetInt("userQualityGraphics", 1);
  o->SetActive(true);
  runtime.Step(1.f / 60.f);  // applies the stored low preset
  EXPECT_EQ(Screen::height(), 360);
  EXPECT_EQ(raised, 1);
  // SetInitialRes is the delayed call that would pick a preset from the measured rate and so
  // overwrite the player's own choice.
  EXPECT_FALSE(g->IsInvoking("SetInitialRes")) << "a stored preset needs no measuring";
  auto colours = [&] {
    return std::vector<engine::Color>{captions[0]->color, captions[1]->color, captions[2]->color};
  };
  const engine::Color W = engine::Color::white(), B = engine::Color::black();
  EXPECT_EQ(colours(), (std::vector<engine::Color>{W, B, B}));

  // The low preset again: the screen has the low height already, so only the colours change.
  Settings::DeleteKey("userQualityGraphics");
  // The key is gone and the caption has the wrong colour, so the checks below can tell
  // recolouring, which must happen, from storing, raising and requesting a resolution, which must
  // not.
  captions[0]->color = B;
  const size_t requests = engine::Facilities::resolutionRequests().size();
  g->setMinRes();
  EXPECT_FALSE(Settings::HasKey("userQualityGraphics"));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(engine::Facilities::resolutionRequests().size(), requests);
  EXPECT_EQ(colours(), (std::vector<engine::Color>{W, B, B}));

  // The value 2 differs from the 0 that start-up sets, so a preset that wrote the vertical sync
  // itself would be noticed.
  QualitySettings::SetVSyncCount(2);
  g->setMedRes();
  EXPECT_EQ(Screen::height(), 540);
  EXPECT_EQ(Screen::width(), 960);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Settings::GetInt("userQualityGraphics"), 2);
  EXPECT_EQ(QualitySettings::vSyncCount(), 2) << "the quality change never alters the vertical sync";
  EXPECT_EQ(colours(), (std::vector<engine::Color>{B, W, B}));

  g->setOriginalRes();
  g->setOriginalRes();  // the full preset applies every time
  // The count is one for the stored preset at start-up, none for the repeated low preset, one for
  // medium and two for the full preset pressed twice.
  EXPECT_EQ(raised, 4);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(Settings::GetInt("userQualityGraphics"), 3);
  EXPECT_EQ(colours(), (std::vector<engine::Color>{B, B, W}));
}

TEST_F(CoreOptions, FrameCapAndItsStoredValue) {
  struct Case {
    std::optional<int> stored;
    int frameRate;
    bool toggleOn;
  };
  // The cap is on for a stored 1 and nothing else; 7 is treated like a missing value, not like
  // "on".
  const std::vector<Case> cases = {{std::nullopt, 60, false}, {0, 60, false}, {1, 30, true}, {7, 60, false}};
  for (const Case& c : cases) {
    engine::Facilities::Reset();
    Settings::DeleteAll();
    if (c.stored) Settings::SetInt("userFrameCap", *c.stored);
    engine::Runtime battle;
    engine::Object* o = battle.CreateObject("Graphics");
    o->SetActive(false);
    auto* g = o->AddComponent<GraphicsManager>();
    auto* toggle = battle.CreateObject("Cap")->AddComponent<engine::ui::Toggle>();
    // The toggle calls back into CapFrameRate, so a change made to it during start-up can come
    // back through this event. The frame rate and the toggle must still agree afterwards.
    toggle->onValueChanged.AddListener([g](bool on) { g->CapFrameRate(on); });
    g->frameCapToogle = toggle;
    o->SetActive(true);
    battle.Step(1.f / 60.f);
    EXPECT_EQ(engine::Application::targetFrameRate(), c.frameRate) << (c.stored ? *c.stored : -1);
    EXPECT_EQ(toggle->isOn(), c.toggleOn);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  }
  // This component has no toggle and has not run a frame, so CapFrameRate must cope with an unset
  // frameCapToogle and apply its choice at once.
  auto* g = Make<GraphicsManager>();
  g->CapFrameRate(true);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(Settings::GetInt("userFrameCap"), 1);
  g->CapFrameRate(false);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(Settings::GetInt("userFrameCap"), 0);
}

TEST_F(CoreOptions, TheRegisteredServiceRestoresTheTimeScaleAndACopyDoesNot) {
  // Speed 2 gives 1.4, which differs both from the default 1.15 and from the restored 1, so each
  // check below can tell who wrote the time scale last.
  Settings::SetInt("GameSpeed", 2);
  auto* first = Make<GraphicsManager>();
  runtime.Step(1.f / 60.f);
  ASSERT_EQ(GraphicsManager::i.get(), first);
  engine::LogCapture log;
  engine::Object* copy = runtime.CreateObject("Copy");
  // A second component finds the handle taken, logs it and is removed during the step. Its object
  // stays, which is why it can still be asked for the component below.
  copy->AddComponent<GraphicsManager>();
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  EXPECT_EQ(copy->GetComponent<GraphicsManager>(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.4f) << "the removed copy leaves the time scale alone";
  // Restoring the scale to 1 and clearing the handle belong to the registered component. Had the
  // copy done the same on its way out, the running battle would have dropped from 1.4 to normal
  // speed.
  runtime.Destroy(&first->object());
  runtime.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(GraphicsManager::i);
}

TEST_F(CoreOptions, SettingsPanelSlidesAndToggles) {
  engine::Object* root = engine::Instantiate(engine::Assets::LoadTemplate("Core/SettingsPanel"));
  ASSERT_NE(root, nullptr);
  runtime.Step(1.f / 60.f);
  auto* options = root->GetComponent<SettingsOptions>();
  auto* anim = root->GetComponent<engine::StateMachine>();
  ASSERT_NE(options, nullptr);
  // Find and the component lookups are dereferenced without a check, so renaming CloseBG or
  // another path in the template crashes the test instead of failing it.
  engine::Object* backdrop = &root->transform().Find("CloseBG")->object();
  EXPECT_FALSE(backdrop->activeSelf());
  options->OpenSettings();
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(anim->GetCurrentStateInfo(0).name, "SettingsSlideIn");
  EXPECT_TRUE(backdrop->activeSelf());
  options->CloseSettings();
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(anim->GetCurrentStateInfo(0).name, "SettingsSlideOut");
  EXPECT_FALSE(backdrop->activeSelf());
  // The test creates no GraphicsManager itself; the handle is filled by the instantiated panel.
  // The panel is closed at this point, so the switch has to open it.
  GraphicsManager::i->toogleSettings();
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(anim->GetCurrentStateInfo(0).name, "SettingsSlideIn");
  EXPECT_EQ(root->transform().Find("Panel/Min/Label")->object().GetComponent<engine::ui::Text>()->text, "Min")
      << "captions come from the UI text table when it is there, else from the template";
}

// --- music and mute ---

class CoreAudioOptions : public CoreOptions {
 protected:
  // The base set-up goes first because it resets the facilities. The controllers are not handed
  // this source by the tests; they find it through the "music" tag. Its 0.6 differs from the
  // default volume 0.1, so restored and default volumes cannot be confused.
  void SetUp() override {
    CoreOptions::SetUp();
    engine::Object* stage = runtime.CreateObject("StageMusic");
    stage->tag = "music";
    music = stage->AddComponent<engine::AudioSource>();
    music->SetVolume(0.6f);
  }
  engine::AudioSource* music = nullptr;
};

TEST_F(CoreAudioOptions, MusicSwitchKeepsTheVolumeToRestore) {
  auto* m = Make<MusicController>("Music");
  m->Music(true);
  EXPECT_FLOAT_EQ(music->volume(), 0.1f) << "on without an earlier off: the default volume";
  music->SetVolume(0.6f);
  // Switching off remembers 0.6 before writing 0. The second off finds 0 on the source and must
  // not take that as the volume to restore, or switching on would stay silent.
  m->Music(false);
  EXPECT_EQ(music->volume(), 0.f);
  // The fallback passed to GetInt is the opposite of the expected value, so a key that was not
  // written fails the check. The check after switching on does the same with 0.
  EXPECT_EQ(Settings::GetInt("Music", 1), 0);
  m->Music(false);  // off twice must not lose the volume
  m->Music(true);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_EQ(Settings::GetInt("Music", 0), 1);
}

TEST_F(CoreAudioOptions, StoredChoicesApplyThroughTheTogglesOfThePanel) {
  struct Case {
    std::optional<int> musicStored, muteStored;
    float musicVolume, listenerVolume;
    bool musicToggle, muteToggle;
  };
  // Nothing stored means music on and mute off. With the music on, start-up leaves the source at
  // 0.6; a plain Music(true) with nothing remembered would have set it to 0.1.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, 0.6f, 1.f, true, false},
      {0, 1, 0.f, 0.f, false, true},
      {1, 0, 0.6f, 1.f, true, false},
  };
  for (const Case& c : cases) {
    Settings::DeleteAll();
    if (c.musicStored) Settings::SetInt("Music", *c.musicStored);
    if (c.muteStored) Settings::SetInt("Mute", *c.muteStored);
    // The fixture's runtime holds a tagged source too, so each case works on a scene of its own
    // and checks the source made there.
    engine::Runtime scene;
    engine::Object* stage = scene.CreateObject("StageMusic");
    stage->tag = "music";
    auto* source = stage->AddComponent<engine::AudioSource>();
    source->SetVolume(0.6f);
    engine::Object* root = engine::Instantiate(engine::Assets::LoadTemplate("Core/SettingsPanel"));
    ASSERT_NE(root, nullptr);
    scene.Step(1.f / 60.f);
    auto toggle = [&](const char* path) {
      return root->transform().Find(path)->object().GetComponent<engine::ui::Toggle>();
    };
    EXPECT_FLOAT_EQ(source->volume(), c.musicVolume);
    EXPECT_FLOAT_EQ(scene.GetSystem<engine::AudioSystem>().listenerVolume(), c.listenerVolume);
    EXPECT_EQ(toggle("Panel/Music")->isOn(), c.musicToggle);
    EXPECT_EQ(toggle("Panel/Mute")->isOn(), c.muteToggle);

    // The player flips both switches.
    toggle("Panel/Music")->Click();
    toggle("Panel/Mute")->Click();
    EXPECT_EQ(Settings::GetInt("Music", 1), c.musicToggle ? 0 : 1);
    EXPECT_EQ(Settings::GetInt("Mute", 0), c.muteToggle ? 0 : 1);
    EXPECT_FLOAT_EQ(scene.GetSystem<engine::AudioSystem>().listenerVolume(), c.muteToggle ? 1.f : 0.f);
    // In the case stored as off, the source was silenced at start-up, so switching on gives 0.6
    // only if start-up remembered that volume first.
    EXPECT_FLOAT_EQ(source->volume(), c.musicToggle ? 0.f : 0.6f);
  }
}

// There is no panel here and so no toggle whose change could apply the choice; the controllers
// have to do it when they start. Muting acts on the listener, while the music switch acts on the
// source.
TEST_F(CoreAudioOptions, SwitchesWithoutTogglesApplyTheStoredChoiceThemselves) {
  Settings::SetInt("Music", 0);
  Settings::SetInt("Mute", 1);
  Make<MusicController>("Music");
  Make<MuteController>("Mute");
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(music->volume(), 0.f);
  EXPECT_EQ(runtime.GetSystem<engine::AudioSystem>().listenerVolume(), 0.f);
}

TEST_F(CoreAudioOptions, FadingMusicFadesEachPassInAndOut) {
  engine::AudioClips::SetLength("svc-track", 10.f);
  music->clip = "svc-track";
  music->SetVolume(0.8f);
  auto* fade = Make<FadeAudio>("Fade");
  fade->audioSource = music;
  // The first frame starts the looping playback, takes the clip length as songTime and keeps the
  // source's volume of 0.8 as the level to fade towards. That volume must therefore be set before
  // this step.
  runtime.Step(0.05f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(fade->songTime, 10.f);
  EXPECT_FLOAT_EQ(fade->targetVolume, 0.8f);

  // The argument is a moment on the runtime's clock, not a duration: the helper steps the
  // difference from the time already passed. Calls must therefore go forward in time.
  auto volumeAt = [&](float seconds) {
    runtime.StepSeconds(seconds - static_cast<float>(runtime.time().unscaledTime), 0.05f);
    return music->volume();
  };
  // At 1.5 s the fade is under way, and the bounds are a quarter and three quarters of 0.8. The
  // check at 8.5 s mirrors it, 1.5 s before the end of the 10 s clip.
  const float early = volumeAt(1.5f);
  EXPECT_GT(early, 0.2f);
  EXPECT_LT(early, 0.6f);
  EXPECT_FLOAT_EQ(volumeAt(5.f), 0.8f);
  const float late = volumeAt(8.5f);
  EXPECT_GT(late, 0.2f);
  EXPECT_LT(late, 0.6f);
  EXPECT_LT(volumeAt(9.95f), 0.05f);
  // 11.5 s is 1.5 s into the second pass, so the fade must follow the position within the clip
  // rather than the total time played.
  EXPECT_GT(volumeAt(11.5f), 0.2f) << "the next pass fades in again";
  EXPECT_FLOAT_EQ(volumeAt(15.f), 0.8f);
  // The clip lengths are set through static calls, so they would outlive this test.
  engine::AudioClips::Clear();
}

TEST_F(CoreAudioOptions, FadesWithoutDurationOrSourceDoNothingHarmful) {
  // No source is assigned, so the component has to get through its frames without one and must not
  // report a fade.
  auto* idle = Make<FadeAudio>("Idle");
  runtime.StepFrames(3);
  EXPECT_FALSE(idle->isFading);

  engine::AudioClips::SetLength("svc-track", 10.f);
  music->clip = "svc-track";
  music->SetVolume(0.5f);
  auto* fade = Make<FadeAudio>("Fade");
  fade->audioSource = music;
  // With no duration there is no span to spread a fade over; the volume has to be the full 0.5
  // after two frames, not 0 or a NaN.
  fade->fadeDuration = 0.f;
  runtime.StepFrames(2);
  EXPECT_FLOAT_EQ(music->volume(), 0.5f) << "no fade duration: full volume at once";
  EXPECT_FALSE(fade->isFading);
  engine::AudioClips::Clear();
}

// --- the older graphics settings ---

TEST_F(CoreOptions, GameManagerUsesItsOwnConstants) {
  // A stored speed of 2 would become 1.4 in GraphicsManager, so the fixed 1.25 below shows that it
  // plays no part here.
  Settings::SetInt("GameSpeed", 2);
  Screen::SetDisplay(1280, 600);
  auto* g = Make<GameManager>();
  runtime.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.25f) << "the game speed is not read";
  EXPECT_EQ(engine::Application::targetFrameRate(), -1) << "no frame-rate request, no cap applied";
  EXPECT_FALSE(Settings::HasKey("userFrameCap"));
  EXPECT_FALSE(GraphicsManager::i);
  // The factors are two thirds and one third, rounded to the nearest: 1280 * 2 / 3 = 853.3 gives
  // 853 and 1280 / 3 = 426.7 gives 427. GraphicsManager cuts the fraction off instead.
  EXPECT_EQ(std::make_pair(g->medResW, g->medResH), std::make_pair(853, 400)) << "no 720 rule";
  EXPECT_EQ(std::make_pair(g->minResW, g->minResH), std::make_pair(427, 200));

  // The full preset skips the work when the height already matches.
  g->setOriginalRes();
  EXPECT_FALSE(Settings::HasKey("userQualityGraphics"));

  g->CapFrameRate(true);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(Settings::GetInt("userFrameCap"), 1);
  // From here a battle controller marked as online is present. The same request for a cap now
  // gives 60 frames with vertical sync, and 0 is stored although "on" was asked for.
  testing::SetBattleController(runtime, true);
  g->CapFrameRate(true);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "never capped in an online battle";
  EXPECT_EQ(QualitySettings::vSyncCount(), 1);
  EXPECT_EQ(Settings::GetInt("userFrameCap"), 1 - 1);

  // The slider value is cut to a whole number, so 2.9 gives level 2, not 3. A NaN has no
  // whole-number value, and converting it is undefined in C++, so the level must stay as it was.
  g->changeQuality(2.9f);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  g->changeQuality(std::nanf(""));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);

  runtime.Destroy(&g->object());
  runtime.Step(1.f / 60.f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(CoreOptions, GameManagerAutomaticChoiceAlsoCapsSlowPhones) {
  struct Case {
    float frameSeconds;
    int preset;
    int frameRate;  // -1: no cap applied
  };
  // The limits differ from GraphicsManager's: 20 frames a second still gives the medium preset
  // here, but with the cap. At 40 the preset is the same and the cap is left out, so the two
  // choices have separate thresholds.
  const std::vector<Case> cases = {
      {1.f / 8.f, 1, 30}, {1.f / 20.f, 2, 30}, {1.f / 40.f, 2, -1}, {1.f / 60.f, 3, -1}};
  for (const Case& c : cases) {
    engine::Facilities::Reset();
    Screen::SetDisplay(1280, 720);
    Settings::DeleteAll();
    engine::Runtime battle;
    auto* g = battle.CreateObject("Graphics")->AddComponent<GameManager>();
    auto* toggle = battle.CreateObject("Cap")->AddComponent<engine::ui::Toggle>();
    // The object is active already, but nothing runs until the first step, so the toggle is in
    // place before start-up.
    g->frameCapToogle = toggle;
    // 5.5 / 1.25 = 4.4 real seconds are about 5.5 game seconds at this manager's fixed time scale,
    // enough for the delayed choice to have run.
    battle.StepSeconds(5.5f / 1.25f, c.frameSeconds);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.preset) << "fps " << g->fps;
    EXPECT_EQ(engine::Application::targetFrameRate(), c.frameRate) << "fps " << g->fps;
    EXPECT_EQ(toggle->isOn(), c.frameRate == 30);
  }
}

}  // namespace
}  // namespace vantor
