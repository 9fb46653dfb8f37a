// LAN character selection on one phone, with the raw test peer as the other phone: either order
// of presses, a press while the other phone is still loading, a fighter outside the LAN roster,
// the host's settings checked on the guest and a host without a stored battle length, and the
// codes meant for the other role ignored.
#include <gtest/gtest.h>

#include "core/BattleSettings.h"
#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "core/SystemManager.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "frontend/SelectionController.h"
#include "frontend/StagesManager.h"
#include "lan/CharacterSelection_LM.h"
#include "lan/LanLinkFixture.h"

namespace vantor::testing {
namespace {

// One running phone: the selection component sits on the LAN object beside the link and the match
// record, and the raw peer answers for the other phone. A test usually takes a role, records the
// scenes, opens the screen and then presses, because a press acts on the role and scenes known at
// that moment.
class LanSelection : public LanLinkFixture {
 protected:
  void SetUp() override {
    LanLinkFixture::SetUp();
    engine::Settings::OpenInMemory();
    selection = lan->AddComponent<CharacterSelection_LM>();
    selection->tcpConnection = link;
    selection->localData = data;
    bar = SetUpLanApp();
    Step();
  }

  // This phone opens the selection screen: the screen's objects, then the scene-loaded notice.
  void OpenScreen(const std::string& fighter) {
    engine::Object* screen = runtime.CreateObject("Selection");
    stages = screen->AddComponent<StagesManager>();
    label = screen->AddComponent<engine::ui::Text>();
    controller = screen->AddComponent<SelectionController>();
    // The button text is wired before the step, so the controller already has it when its first
    // frame runs.
    controller->buttonText = label;
    Step();
    // The fighter is set after that first frame, in the controller and in the battle settings
    // alike, so start-up work cannot replace it.
    controller->actualCharacterName = fighter;
    BattleSettings::SetCharacter(fighter);
    // 4 is the selection screen's scene number, the same one BothInSelection records for both
    // phones.
    runtime.GetSystem<engine::SceneManager>().sceneLoaded.Invoke(4);
  }
  // Both phones in the selection screen, as far as this phone's record knows.
  void BothInSelection() {
    data->SetHostScene(4);
    data->SetGuestScene(4);
  }
  void Press() { controller->start(); }
  // Level 5 is the battle, and the loading screen must be running too. LevelChanger may still be
  // missing, but LoadingScreen is read without a check and must exist once level 5 is chosen.
  bool FadedToBattle() const { return LevelChanger::i && LevelChanger::i->levelToLoad == 5 && LoadingScreen::i->loading; }
  std::string Notice() const { return bar->text; }

  CharacterSelection_LM* selection = nullptr;
  SelectionController* controller = nullptr;
  StagesManager* stages = nullptr;
  engine::ui::Text* label = nullptr;
  engine::ui::Text* bar = nullptr;
};

TEST_F(LanSelection, GuestPressingFirstWaitsThenBothStartWithTheHostsSettings) {
  ConnectAsGuest();
  BothInSelection();
  // This phone's own length, 180, differs from the 120 the host sends, so the last check shows
  // whose value was used.
  engine::Settings::SetInt("Timer", 180);
  OpenScreen("Amon");
  Press();
  EXPECT_EQ(label->text, "Ready!");
  EXPECT_EQ(Notice(), "Waiting For Another Player");
  std::optional<Bytes> sent = PeerReceives();
  ASSERT_TRUE(sent);
  EXPECT_EQ(DecodeTypedInt(*sent, NetFastEvent::GuestCharacterSelected), static_cast<int32_t>(CharacterName::Amon));
  EXPECT_FALSE(FadedToBattle());

  PeerSends(EncodeHostCharacterSelected({.character = CharacterName::Rina, .stage = 3, .gameSpeed = 2, .battleLength = 120}));
  ASSERT_TRUE(StepUntil([&] { return FadedToBattle(); }));
  EXPECT_EQ(data->HostCharacter, CharacterName::Rina);
  EXPECT_EQ(data->GuestCharacter, CharacterName::Amon);
  EXPECT_EQ(engine::Settings::GetString("OpponentCharacter"), "Rina");
  // The guest plays with the host's settings, not its own.
  EXPECT_EQ(BattleSettings::Stage(), 3);
  EXPECT_EQ(BattleSettings::GameSpeed(), 2);
  EXPECT_EQ(BattleSettings::Timer(0), 120);
}

TEST_F(LanSelection, HostPressingFirstSendsItsChoiceWithAConcreteStageAndStartsOnTheGuestsChoice) {
  ConnectAsHost();
  BothInSelection();
  OpenScreen("Diana");
  // A random stage has to be settled before it is sent, or the two phones could load different
  // ones. The number sent lies in 0 to 6 and is also the one kept in the record.
  stages->actualStage = StagesManager::kRandomStage;
  Press();
  EXPECT_EQ(Notice(), "Waiting For Another Player");
  std::optional<Bytes> sent = PeerReceives();
  ASSERT_TRUE(sent);
  std::optional<HostCharacterSelectedMessage> choice = DecodeHostCharacterSelected(*sent);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->character, CharacterName::Diana);
  EXPECT_GE(choice->stage, 0);
  EXPECT_LE(choice->stage, 6);
  EXPECT_EQ(choice->stage, data->stage);

  // A second press sends nothing new.
  Press();
  // Passing means the whole wait runs out with nothing received.
  EXPECT_FALSE(PeerReceives(300));
  EXPECT_EQ(Notice(), "Waiting For Another Player");

  PeerSends(EncodeTypedInt(NetFastEvent::GuestCharacterSelected, static_cast<int32_t>(CharacterName::Ren)));
  ASSERT_TRUE(StepUntil([&] { return FadedToBattle(); }));
  EXPECT_EQ(data->GuestCharacter, CharacterName::Ren);
  EXPECT_EQ(BattleSettings::Stage(), choice->stage);
}

TEST_F(LanSelection, TheOpponentsChoiceArrivingFirstIsAnnounced) {
  ConnectAsHost();
  BothInSelection();
  OpenScreen("Sora");
  PeerSends(EncodeTypedInt(NetFastEvent::GuestCharacterSelected, static_cast<int32_t>(CharacterName::Aura)));
  // The message comes through the link at no fixed frame, so the test waits for the flag and not
  // for a number of steps.
  ASSERT_TRUE(StepUntil([&] { return selection->guestReady; }));
  EXPECT_EQ(Notice(), "Your opponent is Ready!");
  EXPECT_FALSE(FadedToBattle());
  Press();
  EXPECT_TRUE(FadedToBattle());
}

TEST_F(LanSelection, APressWhileTheOtherPhoneLoadsIsSentByTheRetryThatFindsBothInTheScreen) {
  ConnectAsGuest();
  // With the host recorded in scene 11 instead of 4, the press marks this phone as ready but the
  // choice is held back.
  data->SetHostScene(11);
  data->SetGuestScene(4);
  OpenScreen("Vinea");
  Press();
  EXPECT_EQ(label->text, "Ready!");
  EXPECT_FALSE(PeerReceives(1000));
  // Further presses do nothing; the retry carries on.
  EXPECT_EQ(controller->onStart.ListenerCount(), 0u);
  // Nothing is pressed again: changing the record is enough for the next retry to send. The wait
  // is long because the retry runs at its own pace.
  data->SetHostScene(4);
  std::optional<Bytes> sent = PeerReceives(6000);
  ASSERT_TRUE(sent);
  EXPECT_EQ(DecodeTypedInt(*sent, NetFastEvent::GuestCharacterSelected), static_cast<int32_t>(CharacterName::Vinea));
  EXPECT_TRUE(selection->guestReady);
}

TEST_F(LanSelection, AFighterOutsideTheLanRosterIsRefusedOnEitherPhone) {
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "guest");
    // The role is set without a connection, since the refusal is decided on this phone.
    data->ChangePlayerType(host);
    BothInSelection();
    OpenScreen("Maya");
    Press();
    EXPECT_EQ(Notice(), "This character isn\u2019t available in this mode yet. More characters will be added soon.");
    EXPECT_NE(label->text, "Ready!");
    EXPECT_FALSE(selection->hostReady || selection->guestReady);
    // The second pass opens a new screen, so the first controller is destroyed and a frame is run
    // before the static pointer is used again.
    runtime.Destroy(SelectionController::i.get() ? &SelectionController::i->object() : nullptr);
    Step();
  }
}

TEST_F(LanSelection, AHostWithoutAStoredLengthSendsTheDefaultLength) {
  ConnectAsHost();
  BothInSelection();
  OpenScreen("Sora");
  // Deleted after the screen has opened, so a length stored while opening would be gone as well.
  engine::Settings::DeleteKey("Timer");
  Press();
  std::optional<Bytes> sent = PeerReceives();
  ASSERT_TRUE(sent);
  ASSERT_TRUE(DecodeHostCharacterSelected(*sent));
  EXPECT_EQ(DecodeHostCharacterSelected(*sent)->battleLength, CharacterSelection_LM::kDefaultTimer);
}

TEST_F(LanSelection, TheGuestReplacesHostSettingsOutOfRangeByTheDefaults) {
  struct Case {
    HostCharacterSelectedMessage sent;
    int stage, speed, length;
  };
  // The first row holds accepted edge values and comes back unchanged: stage 6, speed 0, length
  // 5999. The other two step just outside: stages 7 and -1 become 0, speeds 3 and -1 become 1,
  // lengths 0 and 6000 become 300.
  const std::vector<Case> cases = {
      {{CharacterName::Sora, 6, 0, 5999}, 6, 0, 5999},
      {{CharacterName::Sora, 7, 3, 0}, 0, 1, 300},
      {{CharacterName::Sora, -1, -1, 6000}, 0, 1, 300},
  };
  for (const Case& c : cases) {
    HostCharacterSelectedMessage checked = CharacterSelection_LM::Checked(c.sent);
    EXPECT_EQ(checked.stage, c.stage);
    EXPECT_EQ(checked.gameSpeed, c.speed);
    EXPECT_EQ(checked.battleLength, c.length);
  }
}

TEST_F(LanSelection, EachRoleIgnoresTheCodeMeantForTheOther) {
  // A phone that was the guest before becoming the host holds one handler, which acts by role.
  data->ChangePlayerType(false);
  ConnectAsHost();
  BothInSelection();
  OpenScreen("Sora");
  // Counts messages handed to listeners. Without it the checks for "nothing changed" could pass
  // simply because the message had not arrived yet.
  int handedOut = 0;
  link->onMessageReceived.AddListener([&](const Bytes&) { ++handedOut; });
  PeerSends(EncodeHostCharacterSelected({.character = CharacterName::Amon, .stage = 2, .gameSpeed = 0, .battleLength = 60}));
  ASSERT_TRUE(StepUntil([&] { return handedOut == 1; }));
  EXPECT_FALSE(selection->hostReady);
  // The message named Amon, so finding Amon here would mean that the host had taken it.
  EXPECT_EQ(data->HostCharacter, CharacterName::Sora);
  EXPECT_EQ(data->stage, 0);

  // The role changes while the link and its handler stay, so the handler has to look at the role
  // when a message arrives, not when it was registered.
  data->ChangePlayerType(false);
  PeerSends(EncodeTypedInt(NetFastEvent::GuestCharacterSelected, static_cast<int32_t>(CharacterName::Amon)));
  ASSERT_TRUE(StepUntil([&] { return handedOut == 2; }));
  EXPECT_FALSE(selection->guestReady);
  EXPECT_EQ(data->GuestCharacter, CharacterName::Sora);
}

TEST_F(LanSelection, ALinkLostOnTheSelectionScreenEndsTheMatch) {
  ConnectAsGuest();
  BothInSelection();
  OpenScreen("Sora");
  peer.Close();
  // A lost link leads to level 1, not to the battle's level 5.
  ASSERT_TRUE(StepUntil([&] { return LevelChanger::i->levelToLoad == 1 && LoadingScreen::i->loading; }));
  EXPECT_EQ(Notice(), "Connection lost");
  EXPECT_FALSE(link->isConnected);
}

}  // namespace
}  // namespace vantor::testing
