// The mode-dependent widgets in every mode, read once at their moment, and the click components
// that act on other elements.
#include "core/ModeWidgets.h"

#include <gtest/gtest.h>

#include "attacks/IncreaseSize.h"
#include "core/BattleControllerStub.h"
#include "core/ClickWidgets.h"
#include "core/SystemManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "online/OnlineManager.h"
#include "support/RecordingClient.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

// The tests that walk through every mode use this list, so a mode added to GameMode has to be
// added here by hand.
constexpr GameMode kAllModes[] = {GameMode::SinglePlayer, GameMode::Survival,   GameMode::Tournament,
                                  GameMode::LocalMultiplayer, GameMode::Online, GameMode::StartMenu,
                                  GameMode::Lobby,        GameMode::FriendsMenu, GameMode::AccountMenu,
                                  GameMode::Spectator};

// The widgets read the mode, the battle controller or the client at a fixed moment after they are
// created, so the tests set that state first and only then place the widget. The client is
// declared before the runtime and so is destroyed after it.
class CoreModeWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global state without its start-up: an inactive object never runs OnCreated.
    engine::Object* holder = runtime.CreateObject("SystemManager");
    holder->SetActive(false);
    SystemManager::i = holder->AddComponent<SystemManager>();
  }
  // The controller is static state that nothing else takes back, so a battle set by one test would
  // still be found by the next.
  void TearDown() override { GameController::i.reset(); }
  void SetMode(GameMode mode, PlayerType type = PlayerType::Host) {
    SystemManager::i->mode = mode;
    SystemManager::i->playerType = type;
  }
  // A registered battle controller whose battle is online or not; nothing unregisters it.
  void SetBattle(std::optional<bool> online) { testing::SetBattleController(runtime, online); }
  // An object carrying the widget (its fields set by `setup` before it is created).
  template <class W, class Setup>
  engine::Ref<engine::Object> Place(Setup setup, bool startActive = true) {
    engine::Object* o = runtime.CreateObject(std::string("widget"));
    // Adding the component to an active object would create it with its default fields. Inactive,
    // the widget waits: setup fills the fields, and SetActive then lets it be created with them.
    o->SetActive(false);
    setup(*o->AddComponent<W>());
    o->SetActive(startActive);
    // The reference turns false once the object is destroyed, which is how the tests see whether a
    // widget removed its object.
    return engine::Ref<engine::Object>(o);
  }
  testing::RecordingClient client;
  engine::Runtime runtime;
};

TEST_F(CoreModeWidgets, GameModeVisibilityKeepsItsObjectOnlyInListedModes) {
  struct Case {
    std::vector<GameMode> list;
  };
  const std::vector<Case> cases = {{{GameMode::Online, GameMode::Tournament}}, {{}}, {{GameMode::StartMenu}}};
  for (const Case& c : cases) {
    for (GameMode mode : kAllModes) {
      SetMode(mode);
      auto o = Place<GameModeVisibility>([&](GameModeVisibility& w) { w.visibleInModes = c.list; });
      // If the widget read the mode later than its creation, it would see Online: the first list
      // would then keep its object in Lobby too, and the StartMenu list would lose it even in
      // StartMenu.
      SetMode(GameMode::Online);  // a later change of mode is not followed
      runtime.Step(1.f / 60.f);
      const bool listed = std::find(c.list.begin(), c.list.end(), mode) != c.list.end();
      EXPECT_EQ(static_cast<bool>(o), listed) << "mode " << GameModeName(mode) << ", list of " << c.list.size();
    }
  }
}

// Both widgets remove their object on the first frame: CustomShow in every mode but its own,
// HideOnTourney in Tournament alone. In Survival both objects stay, in Tournament both go.
TEST_F(CoreModeWidgets, FirstFrameWidgetsPerMode) {
  for (GameMode mode : kAllModes) {
    SetMode(mode);
    auto shown = Place<CustomShow>([](CustomShow& w) { w.showInMode = GameMode::Survival; });
    auto tourney = Place<HideOnTourney>([](HideOnTourney&) {});
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(static_cast<bool>(shown), mode == GameMode::Survival) << GameModeName(mode);
    EXPECT_EQ(static_cast<bool>(tourney), mode != GameMode::Tournament) << GameModeName(mode);
    if (shown) runtime.Destroy(shown.get());
    if (tourney) runtime.Destroy(tourney.get());
  }
}

TEST_F(CoreModeWidgets, HideOnLocalGuestOnlyForTheLanGuest) {
  struct Case {
    GameMode mode;
    PlayerType type;
    bool kept;
  };
  // Each of the two conditions is also met alone: a host on the LAN and a guest online or in
  // single player keep the object, and only a guest in LocalMultiplayer loses it.
  const std::vector<Case> cases = {{GameMode::LocalMultiplayer, PlayerType::Guest, false},
                                   {GameMode::LocalMultiplayer, PlayerType::Host, true},
                                   {GameMode::Online, PlayerType::Guest, true},
                                   {GameMode::SinglePlayer, PlayerType::Guest, true}};
  for (const Case& c : cases) {
    SetMode(c.mode, c.type);
    auto o = Place<HideOnLocalGuest>([](HideOnLocalGuest&) {});
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(static_cast<bool>(o), c.kept) << GameModeName(c.mode) << " " << static_cast<int>(c.type);
  }
}

TEST_F(CoreModeWidgets, ChangeTextSetsPlainAndRichTextsInItsMode) {
  for (GameMode mode : {GameMode::Tournament, GameMode::SinglePlayer}) {
    SetMode(mode);
    // Built by hand rather than with Place, as the widget needs two texts beside it. The object
    // stays inactive until both are in place and the fields are set.
    engine::Object* o = runtime.CreateObject("label");
    o->SetActive(false);
    auto* plain = o->AddComponent<engine::ui::Text>();
    auto* rich = o->AddComponent<engine::ui::Text>();
    rich->rich = true;
    plain->text = rich->text = "scene text";
    auto* w = o->AddComponent<ChangeText>();
    w->mode = GameMode::Tournament;
    w->newText = "<b>Next round</b>";
    o->SetActive(true);
    runtime.Step(1.f / 60.f);
    const std::string expected = mode == GameMode::Tournament ? "<b>Next round</b>" : "scene text";
    // The string is copied unchanged, tags included, even into the text that is not rich.
    EXPECT_EQ(plain->text, expected) << GameModeName(mode);
    EXPECT_EQ(rich->text, expected) << GameModeName(mode);
  }
}

TEST_F(CoreModeWidgets, ShowInOfflineModeAfterATenthOfASecond) {
  struct Case {
    std::optional<bool> battleOnline;  // nothing: no battle controller registered
    bool onlyOnTourney;
    GameMode mode;
    bool sceneActive;
    bool expected;
  };
  // An online battle hides the object, even in a tournament. Otherwise onlyOnTourney makes it
  // follow the mode: shown in Tournament, hidden elsewhere. Without that flag an offline battle
  // shows it, and with no controller at all it is left as the scene had it, on or off.
  const std::vector<Case> cases = {
      {std::nullopt, false, GameMode::Online, true, true},  // keeps the scene state
      {std::nullopt, false, GameMode::SinglePlayer, false, false},
      {std::nullopt, true, GameMode::SinglePlayer, true, false},
      {std::nullopt, true, GameMode::Tournament, true, true},
      {false, false, GameMode::SinglePlayer, true, true},
      {true, false, GameMode::Online, true, false},
      {false, true, GameMode::Survival, true, false},
      {false, true, GameMode::Tournament, true, true},
      {true, true, GameMode::Tournament, true, false},
  };
  for (const Case& c : cases) {
    SetMode(c.mode);
    SetBattle(c.battleOnline);
    auto o = Place<ShowInOfflineMode>([&](ShowInOfflineMode& w) { w.onlyOnTourney = c.onlyOnTourney; });
    runtime.Step(0.05f);  // first frame; Config is due 0.1 s later
    // Switched off only after the first frame, since the widget has to start before its delay can
    // run. The checks fall at 0.1 s, with Config still due at 0.15 s, and at 0.2 s, after it.
    if (!c.sceneActive) o->SetActive(false);
    runtime.Step(0.05f);
    EXPECT_EQ(o->activeSelf(), c.sceneActive) << "nothing changes before 0.1 s";
    runtime.StepFrames(2, 0.05f);
    EXPECT_EQ(o->activeSelf(), c.expected)
        << (c.battleOnline ? (*c.battleOnline ? "online" : "offline") : "no controller") << " tourney-only "
        << c.onlyOnTourney << " " << GameModeName(c.mode);
    runtime.Destroy(o.get());
  }
}

TEST_F(CoreModeWidgets, ShowInOnlineModeWhileConnectedOrOnline) {
  struct Case {
    bool connected;
    GameMode mode;
    bool expected;
  };
  // Either condition is enough: a connected client outside Online mode, or Online mode without a
  // connection. Spectator does not count as Online.
  const std::vector<Case> cases = {{true, GameMode::StartMenu, true},
                                   {false, GameMode::Online, true},
                                   {false, GameMode::StartMenu, false},
                                   {false, GameMode::Spectator, false},
                                   {true, GameMode::Online, true}};
  for (const Case& c : cases) {
    SetMode(c.mode);
    client.connected = c.connected;
    auto o = Place<ShowInOnlineMode>([](ShowInOnlineMode&) {});
    runtime.Step(1.f / 60.f);
    EXPECT_EQ(o->activeSelf(), c.expected) << c.connected << " " << GameModeName(c.mode);
    runtime.Destroy(o.get());
  }
}

TEST_F(CoreModeWidgets, ChangeTextOnlineModeAppearsOneSecondIntoAnOnlineBattle) {
  // The mode is Online in all three rounds, so it is the battle controller alone that decides; a
  // battle that is offline or missing leaves the label untouched.
  for (std::optional<bool> online : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
    SetMode(GameMode::Online);
    SetBattle(online);
    engine::Object* o = runtime.CreateObject("onlineLabel");
    // The label is hidden by a zero scale instead of being switched off, so its component keeps
    // running and can bring it up later.
    o->transform().SetLocalScale(engine::Vector3::zero());
    auto* text = o->AddComponent<engine::ui::Text>();
    text->text = "offline";
    o->AddComponent<ChangeTextOnlineMode>()->onlineText = "Code: 1234-eu";
    runtime.StepSeconds(0.9f, 0.05f);
    EXPECT_EQ(o->transform().localScale(), engine::Vector3::zero());
    runtime.StepSeconds(0.2f, 0.05f);
    // Compared with an optional holding true, because testing the optional itself would also
    // accept one that holds false.
    const bool shown = online == std::optional<bool>(true);
    EXPECT_EQ(o->transform().localScale(), shown ? engine::Vector3::one() : engine::Vector3::zero());
    EXPECT_EQ(text->text, shown ? "Code: 1234-eu" : "offline");
    runtime.Destroy(o);
  }
}

TEST_F(CoreModeWidgets, WithoutGlobalStateTheObjectsStay) {
  SystemManager::i.reset();
  // Starts before the widgets are placed, since a widget may look for the global state as soon as
  // it is created.
  engine::LogCapture log;
  auto a = Place<GameModeVisibility>([](GameModeVisibility&) {});
  auto b = Place<CustomShow>([](CustomShow&) {});
  auto c = Place<HideOnLocalGuest>([](HideOnLocalGuest&) {});
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(a && b && c);
  EXPECT_TRUE(log.Contains("no global state"));
}

// --- click components ---

class CoreClickWidgets : public ::testing::Test {
 protected:
  template <class W>
  W* WithButton(engine::ui::Button** button) {
    // The button goes on first, so it is already beside the widget when that is created. The
    // caller sets the widget's fields afterwards and steps a frame before clicking.
    engine::Object* o = runtime.CreateObject("button");
    *button = o->AddComponent<engine::ui::Button>();
    return o->AddComponent<W>();
  }
  engine::Runtime runtime;
  engine::ui::Button* button = nullptr;
};

TEST_F(CoreClickWidgets, ActivateHideAndCreate) {
  engine::Object* panel = runtime.CreateObject("panel");
  panel->SetActive(false);
  WithButton<ActivateOnClick>(&button)->element = panel;
  runtime.Step(1.f / 60.f);
  button->Click();
  EXPECT_TRUE(panel->activeSelf());

  auto* hide = runtime.CreateObject("hider")->AddComponent<HideObject>();
  hide->objectToHide = panel;
  hide->ToggleHide();
  EXPECT_FALSE(panel->activeSelf());
  hide->ToggleHide();
  EXPECT_TRUE(panel->activeSelf());

  testsupport::TempDir dir;
  // The asset root is shared by the whole program, so it is pointed at a temporary folder for this
  // part and put back at the end.
  engine::Assets::SetRoot(dir.path());
  dir.Write("templates/Kit/Alert.json", R"({ "name": "Alert", "position": [1, 2, 3], "rotation": [0, 90, 0] })");
  engine::ui::Button* createButton = nullptr;
  WithButton<CreateOnClick>(&createButton)->Creation = engine::Assets::LoadTemplate("Kit/Alert");
  runtime.Step(1.f / 60.f);
  createButton->Click();
  engine::Object* alert = runtime.Find("Alert(Clone)");
  ASSERT_NE(alert, nullptr);
  // The clone is placed at the top level, not under the button, and keeps the template's own
  // position and rotation.
  EXPECT_EQ(alert->transform().parent(), nullptr);
  EXPECT_EQ(alert->transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_NEAR(alert->transform().eulerAngles().y, 90.f, 1e-3f);
  engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
}

TEST_F(CoreClickWidgets, DestroyOnClickTwiceDestroysOnceAfterTheDelay) {
  engine::Ref<engine::Object> a(runtime.CreateObject("a"));
  engine::Ref<engine::Object> b(runtime.CreateObject("b"));
  auto* w = WithButton<DestroyOnClick>(&button);
  w->elements = {a, b};
  runtime.Step(0.1f);
  engine::LogCapture log;
  button->Click();
  runtime.StepSeconds(0.5f, 0.1f);
  // The second click comes 0.5 s into the delay. The objects are still there at about 1.85 s and
  // gone by 2.85 s, and the doubled request must log no error over objects that no longer exist.
  button->Click();
  runtime.StepSeconds(1.35f, 0.1f);
  EXPECT_TRUE(a && b) << "still there just before 2 s";
  runtime.StepSeconds(1.f, 0.1f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
}

TEST_F(CoreClickWidgets, DecreaseOnClickClosesThroughThePopInScaler) {
  engine::Object* alert = runtime.CreateObject("alert");
  alert->AddComponent<IncreaseSize>()->speed = 0.2f;
  engine::Object* plain = runtime.CreateObject("plain");
  WithButton<DecreaseOnClick>(&button)->elements = {alert, plain};
  runtime.StepSeconds(2.f, 0.02f);
  ASSERT_TRUE(alert->activeSelf());
  engine::LogCapture log;
  button->Click();
  runtime.StepSeconds(2.f, 0.02f);
  EXPECT_FALSE(alert->activeSelf()) << "shrunk away and switched off";
  EXPECT_TRUE(plain->activeSelf());
  // An element without IncreaseSize is left active and only logged; it does not stop the alert
  // beside it from closing.
  EXPECT_TRUE(log.Contains("'plain' has no pop-in scaler"));
}

TEST_F(CoreClickWidgets, KeepSelectedReselectsTheLastSelection) {
  engine::Object* o = runtime.CreateObject("events");
  auto* events = o->AddComponent<engine::ui::EventSystem>();
  o->AddComponent<EventSystemKeepSelected>();
  engine::Object* first = runtime.CreateObject("first");
  engine::Object* second = runtime.CreateObject("second");
  events->SetSelected(first);
  // The component learns the selection on a frame, so this step is needed: with null set at once,
  // there would be nothing to go back to.
  runtime.Step(1.f / 60.f);
  events->SetSelected(nullptr);
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(events->currentSelected(), first);
  events->SetSelected(second);
  runtime.Step(1.f / 60.f);
  events->SetSelected(nullptr);
  runtime.Step(1.f / 60.f);
  // The remembered object follows the newest selection, so second comes back and not first.
  EXPECT_EQ(events->currentSelected(), second);
}

}  // namespace
}  // namespace vantor
