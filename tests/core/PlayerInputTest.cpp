// Player input in a battle against the computer, driven through the virtual input device and the
// on-screen controls: the shared record under each layout, the block until "GO!", touch
// locomotion of the main fighter, the attack and block relays before and after "GO!", the attack
// buttons, the keyboard driver and the control-layout panel.
#include <gtest/gtest.h>

#include <cmath>

#include "core/AnimatorStatesManager.h"
#include "core/ButtonAttack.h"
#include "core/DesktopInputs.h"
#include "core/FighterFixture.h"
#include "core/GameController.h"
#include "engine/core/Time.h"
#include "core/JoystickSettings.h"
#include "core/MobileInputs.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace vantor {
namespace {

// Tests begin in a started battle whose countdown is still running, so input is blocked until they
// call CountDownToGo. The listener is added during the countdown, so an event raised too early
// would be counted in raised.
class PlayerInput : public testing::FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    StartBattle();
    Reader().onInputSet.AddListener([this](InputSet& record) {
      ++raised;
      EXPECT_EQ(&record, &Reader().inputSet) << "every listener gets the reader's own record";
    });
  }
  engine::VirtualInputDevice& device() { return engine::Input::device(); }
  float Distance() {
    return engine::Vector3::Distance(Main()->transform().position(), Opponent()->transform().position());
  }
  // Dropping the height keeps vertical motion out of the comparison, so what remains is the
  // walking on the ground.
  engine::Vector3 Flat(engine::Object* o) {
    engine::Vector3 p = o->transform().position();
    return {p.x, 0.f, p.z};
  }
  int raised = 0;
};

TEST_F(PlayerInput, BeforeGoTheRecordFollowsTheStickButNothingIsRaisedOrReadFromKeys) {
  // Stick and keys are given conflicting input at once: the stick says x 0.5 while D asks for 1.
  // The record shows which source was read.
  Reader().keyboard = true;
  Stick().SetInput(0.5f, -0.25f);
  device().PressKey(engine::KeyCode::J);
  device().PressKey(engine::KeyCode::D);
  StepFrames(10);
  EXPECT_FLOAT_EQ(Reader().inputSet.x, 0.5f);
  EXPECT_FLOAT_EQ(Reader().inputSet.y, -0.25f);
  EXPECT_FALSE(Reader().inputSet.a);
  EXPECT_EQ(raised, 0);

  // The keys stay held through the countdown and must count afterwards without being pressed
  // again.
  CountDownToGo();
  EXPECT_FALSE(Reader().blockInputs);
  StepFrames(30);
  // The exact 30 also requires that nothing was raised while CountDownToGo was running.
  EXPECT_EQ(raised, 30) << "once per unblocked frame";
  EXPECT_FLOAT_EQ(Reader().inputSet.x, 1.f) << "the keyboard's axis replaces the stick";
  EXPECT_TRUE(Reader().inputSet.a);
}

TEST_F(PlayerInput, EachLayoutFillsTheSharedRecord) {
  struct Case {
    const char* layout;
    std::function<void()> act;
    InputSet expected;
  };
  // The record keeps the stick's raw values; rounding to whole steps happens later, in the
  // fighter's movement. With the d-pad on, its -1 and 1 win over a stick that is still held. With
  // it off, the arrows leave no trace, because the stick's values end up in the record.
  const std::vector<Case> cases = {
      {"joystick", [this] { Stick().SetInput(0.6f, -0.4f); }, {0.6f, -0.4f, false, false, false}},
      {"d-pad", [this] {
         Stick().SetInput(0.6f, -0.4f);
         Reader().ActivateDpad(true);
         Reader().UpDownDpad(1);
         Reader().LeftRightDpad(-1);
       }, {-1.f, 1.f, false, false, false}},
      {"d-pad arrows with the d-pad off", [this] {
         Stick().SetInput(0.2f, 0.f);
         Reader().UpDownDpad(1);
         Reader().LeftRightDpad(1);
       }, {0.2f, 0.f, false, false, false}},
      {"on-screen buttons", [this] {
         Reader().SetAButton(true);
         Reader().SetBButton(true);
         Reader().SetSButton(true);
       }, {0.f, 0.f, true, true, true}},
      {"keyboard", [this] {
         Reader().keyboard = true;
         for (auto key : {engine::KeyCode::A, engine::KeyCode::W, engine::KeyCode::J, engine::KeyCode::K,
                          engine::KeyCode::L})
           device().PressKey(key);
       }, {-1.f, 1.f, true, true, true}},
      {"keyboard, attack only", [this] {
         Reader().keyboard = true;
         device().PressKey(engine::KeyCode::J);
       }, {0.f, 0.f, true, false, false}},
  };
  CountDownToGo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // The reader, the stick and the device are shared by the cases. Buttons set by one case would
    // stay true in the record, and a held key or stick would feed the next case.
    Reader().inputSet = {};
    Reader().ActivateDpad(false);
    Reader().keyboard = false;
    Stick().Release();
    device().ReleaseAll();
    // Two idle frames let the releases pass through the reader before the next source acts.
    StepFrames(2);
    c.act();
    // Thirty frames show that the values hold for as long as the control does, not just in the
    // frame after it changed.
    StepFrames(30);
    EXPECT_TRUE(Reader().inputSet.Equals(&c.expected))
        << Reader().inputSet.x << " " << Reader().inputSet.y << " " << Reader().inputSet.a << " "
        << Reader().inputSet.b << " " << Reader().inputSet.s;
  }
}

TEST_F(PlayerInput, ControlValuesAreCheckedBeforeTheyReachTheRecord) {
  // The record is read straight after the call with no frame in between, because a frame would let
  // the stick write over it. The setter itself must limit 3 to 1, and likewise -7 to -1 further
  // down.
  Reader().SetXpos(3.f);
  EXPECT_FLOAT_EQ(Reader().inputSet.x, 1.f);
  // A NaN compares false with both limits, so a plain range check could let it through; it has to
  // become 0 and leave a line in the log.
  Reader().SetYpos(std::nanf(""));
  EXPECT_FLOAT_EQ(Reader().inputSet.y, 0.f);
  EXPECT_TRUE(log.Contains("non-finite y"));
  Reader().ActivateDpad(true);
  Reader().UpDownDpad(-7);
  EXPECT_FLOAT_EQ(Reader().inputSet.y, -1.f);
  EXPECT_TRUE(Reader().inputSet.Clone()->Equals(&Reader().inputSet));
  EXPECT_FALSE(Reader().inputSet.Equals(nullptr));
}

TEST_F(PlayerInput, TheStickMovesTheMainFighterOnlyAfterGo) {
  const engine::Vector3 start = Flat(Main());
  const float startDistance = Distance();
  Stick().SetInput(0.f, 1.f);
  StepSeconds(1.f);
  EXPECT_LT(engine::Vector3::Distance(Flat(Main()), start), 0.01f) << "blocked until GO!";

  CountDownToGo();
  StepSeconds(0.5f);
  // Half a second at 7 units a second is 3.5 units; asking for 2.5 leaves room for the fighter to
  // get going.
  EXPECT_LT(Distance(), startDistance - 2.5f) << "walks toward the opponent at 7 units a second";
  // Vertical takes the rounded stick value exactly, while SVertical is merely required to be past
  // the halfway point by now.
  EXPECT_EQ(Anim(Main()).GetFloat("Vertical"), 1.f);
  EXPECT_GT(Anim(Main()).GetFloat("SVertical"), 0.5f);

  // Forward input stops short of the opponent; sideways input is never limited.
  StepSeconds(3.f);
  // Three seconds at 7 units a second would be worth 21 units, so it is the limit and not the
  // elapsed time that leaves the fighter between 2.3 and 2.6 units away.
  EXPECT_GT(Distance(), 2.3f);
  EXPECT_LT(Distance(), 2.6f);
  const engine::Vector3 near = Flat(Main());
  Stick().SetInput(1.f, 0.f);
  // 0.3 s of free movement covers about 2.1 units, so 1.5 proves that the forward limit does not
  // hold the fighter when it moves sideways.
  StepSeconds(0.3f);
  EXPECT_GT(engine::Vector3::Distance(Flat(Main()), near), 1.5f) << "moved sideways";
}

TEST_F(PlayerInput, AStunnedFighterStandsButItsDirectionFollowsTheStick) {
  CountDownToGo();
  // The test does not set Stunned itself; it has to follow from the reaction being played, which
  // the frame after this gives time for.
  Anim(Main()).Play("dizzy");
  StepFrames(1);
  const engine::Vector3 start = Flat(Main());
  Stick().SetInput(-0.9f, 0.f);
  StepSeconds(0.5f);
  EXPECT_TRUE(Anim(Main()).GetBool("Stunned"));
  // A free fighter would cover about 3.5 units in this half second. The direction is still
  // written: -0.9 is rounded to a full -1.
  EXPECT_LT(engine::Vector3::Distance(Flat(Main()), start), 0.3f) << "only the reaction's own drift";
  EXPECT_EQ(Anim(Main()).GetFloat("Horizontal"), -1.f);
}

TEST_F(PlayerInput, TheStickIsQuantisedWithADeadZone) {
  struct Case {
    float in, out;
  };
  // The dead zone includes its edge, so 0.3 still gives 0 while 0.31 jumps straight to 1. There
  // are no steps between, and the sign is kept.
  for (const Case& c : std::vector<Case>{{0.3f, 0.f}, {0.31f, 1.f}, {-0.3f, 0.f}, {-0.31f, -1.f}, {0.f, 0.f}, {1.f, 1.f}})
    EXPECT_EQ(MobileInputs::Quantise(c.in), c.out) << c.in;
}

// Every relay of the attack and block buttons, before "GO!" and after it.
TEST_F(PlayerInput, AttackAndJumpRelaysOpenAtGo) {
  auto* keys = Main()->GetComponent<DesktopInputs>();
  // beforeGo says whether the relay already works during the countdown; once "GO!" has passed,
  // every relay must work.
  struct Relay {
    const char* name;
    const char* parameter;
    std::function<void()> press;
    bool beforeGo;
  };
  // Actions takes the attack as its third value and the block as its fourth. The block is carried
  // by the animator parameter named Jump.
  const std::vector<Relay> relays = {
      {"Attacking", "Attack", [] { GameController::i->Attacking(true); }, false},
      {"Jumping", "Jump", [] { GameController::i->Jumping(true); }, false},
      {"keyboard attack", "Attack", [keys] { keys->Actions(0.f, 0.f, 1.f, 0.f, 0.f); }, false},
      // The attack buttons pick the attack set already during the countdown.
      {"AttackingButton", "Attack", [] { GameController::i->AttackingButton(1); }, true},
      // The block of the keyboard driver is not held back by the countdown.
      {"keyboard block", "Jump", [keys] { keys->Actions(0.f, 0.f, 0.f, 1.f, 0.f); }, true},
  };
  // The order matters: the countdown runs once and is not undone, so the blocked half has to come
  // first.
  for (bool afterGo : {false, true}) {
    if (afterGo) CountDownToGo();
    for (const Relay& r : relays) {
      SCOPED_TRACE(std::string(r.name) + (afterGo ? " after GO!" : " before GO!"));
      // Several relays share a parameter, so a value left by the one before would let a dead relay
      // pass. No frame runs between the press and the check, which means the relay must write at
      // once.
      Anim(Main()).SetBool("Attack", false);
      Anim(Main()).SetBool("Jump", false);
      r.press();
      EXPECT_EQ(Anim(Main()).GetBool(r.parameter), afterGo || r.beforeGo);
    }
  }
}

TEST_F(PlayerInput, AttackButtonsSelectTheirSetAndReloadWithACountdown) {
  engine::Object* o = runtime.CreateObject("ButtonC");
  auto* button = o->AddComponent<ButtonAttack>();
  button->letter = "C";
  button->attackType = 1;
  button->recoveryTime = 3.f;
  button->currentButtonCircle = o->AddComponent<engine::ui::Image>();
  button->currentButtonLetter = runtime.CreateObject("Letter", &o->transform())->AddComponent<engine::ui::Text>();
  CountDownToGo();
  StepFrames(1);
  EXPECT_EQ(button->currentButtonLetter->text, "C");

  button->OnButtonPress();
  // The press writes the button's attackType into every attack-set parameter, whichever attack is
  // chosen next, and then raises Attack.
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(Anim(Main()).GetInteger(p), 1);
  EXPECT_TRUE(Anim(Main()).GetBool("Attack"));
  StepSeconds(0.15f);
  EXPECT_FALSE(Anim(Main()).GetBool("Attack")) << "released 0.1 s after the press";

  button->ReloadButton();
  std::vector<std::string> shown;
  // The text is read before each step and kept when it changes, so "3" in first place means
  // ReloadButton shows it at once. The 240 frames outlast the recovery of 3 s, which lets the
  // letter come back.
  for (int i = 0; i < 4 * 60; ++i) {
    const std::string& text = button->currentButtonLetter->text;
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    runtime.Step(kFrame);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "C"}));
  EXPECT_FALSE(button->reloading);

  // Pressing while reloading or while stunned does nothing.
  StepSeconds(0.5f);
  // Clearing the sets to 0 makes a press that slipped through visible, since it would write 1.
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) Anim(Main()).SetInteger(p, 0);
  button->ReloadButton();
  button->OnButtonPress();
  EXPECT_FALSE(Anim(Main()).GetBool("Attack"));
  button->RestoreButton();
  // 1.1 s is well short of the 3 s recovery started above, so reloading can be over by now only
  // because RestoreButton ended it early.
  StepSeconds(1.1f);
  EXPECT_FALSE(button->reloading);
  // No frame runs before the press, so the animator has no chance to replace the flag set by hand.
  Anim(Main()).SetBool("Stunned", true);
  button->OnButtonPress();
  EXPECT_FALSE(Anim(Main()).GetBool("Attack"));
  EXPECT_EQ(Anim(Main()).GetInteger("BasicAttack"), 0);
}

TEST_F(PlayerInput, TheKeyboardDriverLeavesTheOpponentAlone) {
  auto* mine = Main()->GetComponent<DesktopInputs>();
  auto* theirs = Opponent()->GetComponent<DesktopInputs>();
  // Both drivers read the same device, so one key press reaches both. The opponent's must
  // recognise that it does not belong to the main fighter and do nothing.
  mine->SetEnabled(true);
  theirs->SetEnabled(true);
  CountDownToGo();
  StepFrames(2);
  device().PressKey(engine::KeyCode::K);
  StepFrames(3);
  EXPECT_EQ(Heading(Main()), "Block");
  EXPECT_EQ(Heading(Opponent()), "Movement");
  // The key is released and the fighter put back into Movement before the walk, as a block that
  // was still active would hold it in place.
  device().ReleaseKey(engine::KeyCode::K);

  // The arrows walk the main fighter through Actions.
  Anim(Main()).Play("Movement");
  StepFrames(1);
  const engine::Vector3 start = Flat(Main());
  device().PressKey(engine::KeyCode::LeftArrow);
  StepSeconds(0.5f);
  EXPECT_GT(engine::Vector3::Distance(Flat(Main()), start), 1.5f);
  EXPECT_LT(Anim(Main()).GetFloat("Horizontal"), -0.9f);
}

TEST_F(PlayerInput, KTauntsOnlyWhereItIsNotTheDriversBKey) {
  struct Case {
    const char* jumpAxis;  // the driver's B axis
    bool taunts;
  };
  // With "Fire2" the K key is already the driver's block, so a taunt on top would break the block.
  // With "Fire3" the key is free and may taunt.
  for (const Case& c : {Case{"Fire2", false}, Case{"Fire3", true}}) {
    SCOPED_TRACE(c.jumpAxis);
    auto* keys = Main()->GetComponent<DesktopInputs>();
    keys->jump = c.jumpAxis;
    // The battle goes on from one case to the next, so the countdown is run just the first time.
    if (!GameController::i->gameStarted) CountDownToGo();
    Anim(Main()).Play("Movement");
    StepFrames(2);
    device().TapKey(engine::KeyCode::K);
    StepFrames(3);
    EXPECT_EQ(Heading(Main()) == "Taunt2", c.taunts) << Heading(Main());
    device().ReleaseAll();
    StepFrames(2);
  }
}

TEST_F(PlayerInput, EscapePausesAndResumesOnceWhateverTheNumberOfKeyboardDrivers) {
  // With two drivers enabled, one tap could switch the pause twice in a frame and end where it
  // began. An even number of drivers is the case that would show it.
  Main()->GetComponent<DesktopInputs>()->SetEnabled(true);
  Opponent()->GetComponent<DesktopInputs>()->SetEnabled(true);
  CountDownToGo();
  ASSERT_TRUE(GameController::i);
  device().TapKey(engine::KeyCode::Escape);
  StepFrames(2);
  EXPECT_TRUE(GameController::i->pause);
  // Game time stands still during the pause, so the second tap has to be noticed in frames that
  // have no game time.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
  device().TapKey(engine::KeyCode::Escape);
  StepFrames(2);
  EXPECT_FALSE(GameController::i->pause);
  // Resuming must bring back the battle's own time scale, which lies above 1, rather than plain
  // normal speed.
  EXPECT_GT(engine::Time::timeScale(), 1.f);
}

class ControlLayout : public PlayerInput {
 protected:
  void SetUp() override {
    PlayerInput::SetUp();
    panel = MakePanel();
  }
  // A control panel with its own toggles and shown objects, as the scene has them: every toggle
  // off, the d-pad and the joystick shown; the inversion toggle bound to Invert.
  JoystickSettings* MakePanel() {
    auto* p = runtime.CreateObject("Controls")->AddComponent<JoystickSettings>();
    // The loop goes over the addresses of the four toggle fields, so each gets a toggle object of
    // its own below the panel.
    for (auto* t : {&p->dpadToggle, &p->joystickToggle, &p->controllerToggle, &p->invertedToggle})
      *t = runtime.CreateObject("Toggle", &p->transform())->AddComponent<engine::ui::Toggle>();
    p->dpad = runtime.CreateObject("Dpad", &p->transform());
    p->joystick = runtime.CreateObject("Joystick", &p->transform());
    p->buttonA = runtime.CreateObject("A", &p->transform());
    p->buttonB = runtime.CreateObject("B", &p->transform());
    // Of the four toggles just this one is bound. The layout toggles stay unbound so that a test
    // can decide what they do. The raw pointer is usable because the toggle is a child of the
    // panel it points to.
    p->invertedToggle->onValueChanged.AddListener([p](bool on) { p->Invert(on); });
    return p;
  }
  engine::Ref<JoystickSettings> panel;
};

TEST_F(ControlLayout, TheStoredLayoutIsAppliedWhenThePanelStarts) {
  struct Case {
    const char* stored;
    bool dpadToggle, joystickToggle, controllerToggle, dpadShown, joystickShown, readerDpad;
  };
  // An unknown name such as "Keyboard" changes no toggle and hides nothing, so the d-pad and the
  // joystick both remain shown as MakePanel left them.
  const std::vector<Case> cases = {
      {"Joystick", false, true, false, false, true, false},
      {"Dpad", true, false, false, true, false, true},
      {"Controller", false, false, true, false, false, false},
      {"Keyboard", false, false, false, true, true, false},  // unknown: the scene's state stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The settings are written before the panel is made, since it reads them when it starts in the
    // next frame.
    engine::Settings::SetString("Joystick", c.stored);
    engine::Settings::SetInt("ControllerInverted", 1);
    Reader().ActivateDpad(false);
    JoystickSettings* p = MakePanel();
    StepFrames(1);
    EXPECT_EQ(p->dpadToggle->isOn(), c.dpadToggle);
    EXPECT_EQ(p->joystickToggle->isOn(), c.joystickToggle);
    EXPECT_EQ(p->controllerToggle->isOn(), c.controllerToggle);
    EXPECT_EQ(p->dpad->activeSelf(), c.dpadShown);
    EXPECT_EQ(p->joystick->activeSelf(), c.joystickShown);
    EXPECT_EQ(Reader().dPad, c.readerDpad);
    EXPECT_TRUE(p->invertedToggle->isOn());
    EXPECT_TRUE(p->inverted);
    // The panel goes before the next case, because it works on the same reader and would mix its
    // layout with that of the following one.
    runtime.Destroy(&p->object());
    StepFrames(1);
  }
}

TEST_F(ControlLayout, ToggleEventsBoundToTheLayoutsDoNotFightEachOther) {
  // As the scene binds them: each layout toggle applies its layout when switched on or off.
  panel->dpadToggle->onValueChanged.AddListener([this](bool) { panel->DpadOn(); });
  panel->joystickToggle->onValueChanged.AddListener([this](bool) { panel->JoystickOn(); });
  panel->controllerToggle->onValueChanged.AddListener([this](bool) { panel->ControllerOn(); });
  // This frame lets the panel start and apply the stored layout; later it would overwrite the
  // choice made by the test.
  StepFrames(1);
  panel->DpadOn();
  EXPECT_EQ(engine::Settings::GetString("Joystick"), "Dpad");
  EXPECT_TRUE(panel->dpadToggle->isOn());
  EXPECT_FALSE(panel->joystickToggle->isOn());
  EXPECT_TRUE(Reader().dPad);
  // Switching to the controller turns the d-pad toggle off, and that change calls DpadOn through
  // the listener. If it were followed, "Dpad" would be stored again and the new layout undone.
  panel->ControllerOn();
  EXPECT_EQ(engine::Settings::GetString("Joystick"), "Controller");
  EXPECT_TRUE(panel->controllerToggle->isOn());
  EXPECT_FALSE(panel->dpadToggle->isOn());
  EXPECT_FALSE(Reader().dPad);
}

TEST_F(ControlLayout, TheGamePadDrivesTheMainFighterOnlyInItsLayoutAfterTheCountdown) {
  // The layout is stored before the first frame, so the panel starts with the game pad active.
  engine::Settings::SetString("Joystick", "Controller");
  StepFrames(1);
  device().PressButton("Fire1");
  StepFrames(2);
  EXPECT_FALSE(Anim(Main()).GetBool("Attack")) << "the countdown still shows a number";
  // Fire1 is still held from the countdown, so the attack has to begin afterwards without a new
  // press.
  CountDownToGo();
  StepFrames(2);
  EXPECT_TRUE(Anim(Main()).GetBool("Attack"));
  device().ReleaseButton("Fire1");
  device().PressButton("Fire2");
  StepFrames(2);
  EXPECT_FALSE(Anim(Main()).GetBool("Attack"));
  EXPECT_TRUE(Anim(Main()).GetBool("Jump"));

  // 0.5 lies outside the dead zone, so z becomes a full 1, and with the inversion on the same
  // stick position gives -1.
  device().SetAxis("P3Vertical", 0.5f);
  StepFrames(2);
  EXPECT_EQ(Main()->GetComponent<MobileInputs>()->z, 1.f) << "a stick off centre on the third pad";
  panel->Invert(true);
  StepFrames(2);
  EXPECT_EQ(Main()->GetComponent<MobileInputs>()->z, -1.f);

  // The d-pad layout leaves the game pad's buttons alone (the fighter's own pad driver, which
  // reads them in every layout, is switched off here: the panel's relays are under test).
  Main()->GetComponent<DesktopInputs>()->SetEnabled(false);
  panel->DpadOn();
  // Jump is still true from Fire2. In the controller layout releasing the button would clear it,
  // so a value that stays true shows that the panel no longer passes the buttons on.
  device().ReleaseButton("Fire2");
  StepFrames(2);
  EXPECT_TRUE(Anim(Main()).GetBool("Jump"));
}

TEST(JoystickSettingsStick, QuantisesEachAxisAndLetAStrongSidewaysPushWin) {
  struct Case {
    float h, v, outH, outV;
  };
  // The precedence is one-sided: at -0.95 sideways even a vertical -0.9 is dropped, while 0.5 on
  // both axes keeps both. 0.2 lies inside the dead zone.
  const std::vector<Case> cases = {
      {0.f, 0.85f, 0.f, 1.f},
      {0.5f, 0.5f, 1.f, 1.f},     // two moderate values both count
      {0.95f, 0.5f, 1.f, 0.f},    // almost all the way sideways: sideways only
      {-0.95f, -0.9f, -1.f, 0.f},
      {0.2f, -0.2f, 0.f, 0.f},    // the dead zone is inclusive
  };
  for (const Case& c : cases) {
    JoystickSettings::Stick s = JoystickSettings::QuantiseStick(c.h, c.v);
    EXPECT_EQ(s.horizontal, c.outH) << c.h << "," << c.v;
    EXPECT_EQ(s.vertical, c.outV) << c.h << "," << c.v;
  }
}

}  // namespace
}  // namespace vantor
