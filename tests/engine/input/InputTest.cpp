// Keys, named buttons and axes: held / down / up across frames (quick taps included), the axis
// table with easing, analogue values, and unknown axis names.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Each test gets its own runtime. The two references are bound from it in declaration order, so
// runtime has to stay declared first, then input, then device.
class InputTest : public ::testing::Test {
 protected:
  // Key and button events sent to the device beforehand show up in the reads made after this step.
  // The default of 0.1 s moves an axis that eases at 3 units a second by 0.3.
  void Frame(float seconds = 0.1f) { runtime.Step(seconds); }

  Runtime runtime;
  InputSystem& input = runtime.GetSystem<InputSystem>();
  VirtualInputDevice& device = input.device();
};

// Between frames: 'p' press, 'r' release; then the expected state of the key on that frame.
struct KeyFrame {
  // Run left to right before the frame is stepped, so "pr" is a whole tap between two frames. An
  // empty string steps the frame with no new events.
  const char* actions;
  bool held, down, up;
};
// The frames of a case build on each other: each expectation depends on the rows before it.
struct KeyCase {
  const char* name;
  std::vector<KeyFrame> frames;
};

TEST_F(InputTest, KeyStatesAcrossFrames) {
  // In the "prpr" row the second tap is not lost but spread over later frames. Frame 0 shows the
  // first press, frame 1 shows the first release and the second press together (up and down both
  // true, still held), frame 2 shows the second release, and frame 3 is quiet.
  const std::vector<KeyCase> cases = {
      {"press, hold, release",
       {{"p", true, true, false}, {"", true, false, false}, {"r", false, false, true}, {"", false, false, false}}},
      {"tap within one frame reads as pressed, then released on the next frame",
       {{"pr", true, true, false}, {"", false, false, true}, {"", false, false, false}}},
      {"release and press again between two frames while held",
       {{"p", true, true, false}, {"rp", true, true, true}, {"", true, false, false}}},
      {"two taps within one frame are two presses",
       {{"prpr", true, true, false}, {"", true, true, true}, {"", false, false, true}, {"", false, false, false}}},
      {"a repeated press of a held key is ignored",
       {{"pp", true, true, false}, {"p", true, false, false}, {"r", false, false, true}}},
      {"a release of a key not held is ignored", {{"r", false, false, false}, {"", false, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may end with J still held, as the "rp" one does. The first step turns this release
    // into an up edge and the second lets the edge expire, so it can't leak into frame 0 of the
    // next case.
    device.ReleaseAll();
    Frame();
    Frame();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      for (const char* a = c.frames[i].actions; *a; ++a)
        *a == 'p' ? device.PressKey(KeyCode::J) : device.ReleaseKey(KeyCode::J);
      Frame();
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_EQ(Input::GetKey(KeyCode::J), c.frames[i].held);
      EXPECT_EQ(Input::GetKeyDown(KeyCode::J), c.frames[i].down);
      EXPECT_EQ(Input::GetKeyUp(KeyCode::J), c.frames[i].up);
    }
  }
}

TEST_F(InputTest, KeysAreIndependentAndStateOnlyChangesAtTheFrameStart) {
  device.PressKey(KeyCode::K);
  EXPECT_FALSE(Input::GetKey(KeyCode::K)) << "the press shows from the next frame on";
  Frame();
  // Pressed after the step, so L still reads as up while K shows its down edge. One frame later K
  // is merely held and L has the edge.
  device.PressKey(KeyCode::L);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
  EXPECT_FALSE(Input::GetKey(KeyCode::L));
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::K));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::K));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::L));
  EXPECT_FALSE(Input::GetKey(KeyCode::U));
  EXPECT_TRUE(Input::anyKey());
}

TEST_F(InputTest, InvalidKeyCodesReadUpAndAreNotRecorded) {
  LogCapture log;
  device.PressKey(static_cast<KeyCode>(999));
  device.PressKey(KeyCode::None);
  Frame();
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(999)));
  EXPECT_FALSE(Input::anyKey());
  // Two presses and one read of an invalid code leave exactly two messages between them.
  EXPECT_EQ(log.Count("invalid key code"), 2u);
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  for (KeyCode k : {KeyCode::J, KeyCode::Alpha3, KeyCode::LeftArrow, KeyCode::JoystickButton7}) {
    auto back = KeyCodeFromName(KeyCodeName(k));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, k);
  }
  // Lower case is accepted here, unlike axis names, which must match exactly. "None" is refused
  // although it is an enumerator, so a successful lookup can't yield it.
  EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
  EXPECT_FALSE(KeyCodeFromName("None").has_value());
  EXPECT_FALSE(KeyCodeFromName("Jump").has_value());
}

// All keys and buttons of a row go down before the same frame, which is how opposing keys get
// tested.
struct RawAxisCase {
  const char* axis;
  std::vector<KeyCode> keys;
  std::vector<const char*> buttons;
  float expected;
  bool button;  // the axis's button: its positive side is held
};

TEST_F(InputTest, RawAxesFollowTheBindingTable) {
  // Left and right together cancel to 0, yet the button still reads as held because it looks at
  // the positive side alone. The right arrow must not move P2Horizontal, so one player's keys
  // don't leak into another's axis.
  const std::vector<RawAxisCase> cases = {
      {"Horizontal", {KeyCode::RightArrow}, {}, 1.f, true},
      {"Horizontal", {KeyCode::LeftArrow}, {}, -1.f, false},
      {"Horizontal", {KeyCode::D}, {}, 1.f, true},
      {"Horizontal", {KeyCode::A}, {}, -1.f, false},
      {"Horizontal", {KeyCode::LeftArrow, KeyCode::RightArrow}, {}, 0.f, true},
      {"Horizontal", {KeyCode::UpArrow}, {}, 0.f, false},
      {"Vertical", {KeyCode::UpArrow}, {}, 1.f, true},
      {"Vertical", {KeyCode::S}, {}, -1.f, false},
      {"Fire1", {KeyCode::LeftControl}, {}, 1.f, true},
      {"Fire1", {KeyCode::JoystickButton0}, {}, 1.f, true},
      {"Fire2", {KeyCode::JoystickButton1}, {}, 1.f, true},
      {"Fire3", {}, {"Fire3"}, 1.f, true},
      {"Start", {KeyCode::JoystickButton7}, {}, 1.f, true},
      {"Start", {KeyCode::J}, {}, 0.f, false},
      {"P2Horizontal", {KeyCode::RightArrow}, {}, 0.f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + " with " + std::to_string(c.keys.size()) + " keys");
    device.ReleaseAll();
    Frame();
    Frame();
    for (KeyCode k : c.keys) device.PressKey(k);
    for (const char* b : c.buttons) device.PressButton(b);
    Frame();
    // Raw values skip easing, so the full 1 or -1 is there after a single frame and can be
    // compared exactly.
    EXPECT_EQ(Input::GetAxisRaw(c.axis), c.expected);
    EXPECT_EQ(Input::GetButton(c.axis), c.button);
  }
}

TEST_F(InputTest, AxisEasesTowardsHeldKeysAndSnapsOnReversal) {
  // Horizontal: sensitivity and gravity 3 units a second, snapping through 0.
  device.PressKey(KeyCode::RightArrow);
  Frame(0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  Frame(0.1f);
  Frame(0.1f);
  Frame(0.1f);
  // Four steps of 0.3 would make 1.2, so the value must stop at exactly 1.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
  device.ReleaseKey(KeyCode::RightArrow);
  Frame(0.1f);
  // Gravity takes 0.3 off the full value once nothing is held.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
  // The axis still stands at 0.7 here. Snapping drops it to 0 before the step, giving -0.3;
  // without the snap it would read 0.4.
  device.PressKey(KeyCode::LeftArrow);
  Frame(0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "a reversal starts from 0";
  // Button axes reach 1 within one ordinary frame.
  device.PressButton("Fire1");
  Frame(1.f / 60.f);
  EXPECT_EQ(Input::GetAxis("Fire1"), 1.f);
}

TEST_F(InputTest, EasingFollowsRealTimeNotTheGameClock) {
  // A scale of 0 stops game time, so an axis eased by the scaled delta would stay at 0 instead of
  // reaching 3 * 0.1 = 0.3.
  Time::SetTimeScale(0.f);
  device.PressKey(KeyCode::W);
  Frame(0.1f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
}

TEST_F(InputTest, AnalogueValuesAreReadAsSetAndTheLargerSideWins) {
  LogCapture log;
  // No frame is stepped before the reads: analogue values show at once, while key presses wait for
  // the next frame.
  device.SetAxis("P3Vertical", -0.5f);
  EXPECT_EQ(Input::GetAxis("P3Vertical"), -0.5f);
  EXPECT_EQ(Input::GetAxisRaw("P3Vertical"), -0.5f);
  device.SetAxis("P3Vertical", 4.f);
  EXPECT_EQ(Input::GetAxis("P3Vertical"), 1.f) << "clamped to -1..1";
  // The refused NaN leaves the earlier clamped value of 1 in place.
  device.SetAxis("P3Vertical", std::nanf(""));
  EXPECT_EQ(Input::GetAxis("P3Vertical"), 1.f) << "a non-finite value is refused";
  device.SetAxis("Twist", 0.5f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "unknown axis 'Twist'"), 1u);

  // The larger magnitude wins, and the two reads disagree on purpose. Raw compares a key value of
  // 1 with 0.4 and takes the key; the eased read compares 0.3 with 0.4 and takes the analogue
  // side.
  device.SetAxis("Horizontal", -0.4f);
  device.PressKey(KeyCode::RightArrow);
  Frame(0.1f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.4f) << "the eased key value (0.3) is smaller";
}

TEST_F(InputTest, NamedButtonsGoDownAndUpLikeKeys) {
  // Both events fall before the first step, so the button must still read as pressed for one full
  // frame and only then as released.
  device.PressButton("Start");
  device.ReleaseButton("Start");
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Start"));
  EXPECT_TRUE(Input::GetButton("Start"));
  EXPECT_EQ(Input::GetAxisRaw("Start"), 1.f);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Start"));
  EXPECT_FALSE(Input::GetButton("Start"));
  device.PressKey(KeyCode::LeftAlt);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Fire2")) << "a key bound to the axis presses its button";
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
  LogCapture log;
  // Holding a real key shows that the zero reads below don't come from a lack of input.
  device.PressKey(KeyCode::Space);
  Frame();
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.f);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  Frame();
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  // Five reads over two frames add up to one message. The count is per name, so "jump" below gets
  // a message of its own.
  EXPECT_EQ(log.Count("'Jump'"), 1u);
  EXPECT_EQ(Input::GetAxis("jump"), 0.f) << "names are exact";
  EXPECT_EQ(log.Count("'jump'"), 1u);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  device.PressKey(KeyCode::J);
  device.PressButton("Fire1");
  device.SetAxis("P2Horizontal", 1.f);
  Frame();
  // Keys and buttons still pass through a normal up edge on the next frame rather than vanishing
  // silently.
  device.ReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::J));
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_EQ(Input::GetAxis("P2Horizontal"), 0.f);
  EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace engine
