// Voice chat in the battle: the manager's start after the countdown, its switch on and off with
// the alert calls to the others, the icons, muting, the permission answers, and the stand-alone
// toggle, microphone check and the earlier controller. One game client in a room with bare service
// clients as the other players, on the in-process server, with a synthetic microphone.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "core/BattleSceneSingleton.h"
#include "engine/app/Application.h"
#include "engine/app/Facilities.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "online/LevelManager.h"
#include "online/PlayerVoice.h"
#include "online/VoiceChatButton.h"
#include "online/VoiceChatController.h"
#include "online/VoiceChatManager.h"
#include "services/voice/VoiceRecorder.h"
#include "support/GameClientTest.h"
#include "support/ObjectPath.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

namespace mp = services::mp;

// Fields point at other objects by path, so renaming an object here breaks the components that
// refer to it. The manager's network view has id 5, the same number that Record filters on and the
// peers call. Of the three icons only MicOff starts visible, and Countdown is the object that
// EndCountdown removes.
constexpr const char* kScene = R"({ "name": "voice", "objects": [
  { "name": "Notifications", "components": [ { "type": "Notifications", "fields": { "barText": "Notifications/Bar" } } ],
    "children": [ { "name": "Bar", "components": [ { "type": "Text" } ] } ] },
  { "name": "Registry", "components": [ { "type": "BattleSceneSingleton", "fields": { "counter": "Countdown" } } ] },
  { "name": "Countdown", "components": [ { "type": "Counter" } ],
    "children": [ { "name": "Panel", "children": [ { "name": "Number", "components": [ { "type": "Text" } ] } ] } ] },
  { "name": "Alert", "active": false },
  { "name": "MicOn", "active": false },
  { "name": "MicOff" },
  { "name": "Loading", "active": false },
  { "name": "VoiceChat", "components": [ { "type": "NetworkView", "fields": { "viewId": 5 } },
    { "type": "VoiceChatManager", "fields": { "alert": "Alert", "micOn": "MicOn", "micOff": "MicOff", "loading": "Loading" } } ] },
  { "name": "LevelManager", "components": [ { "type": "LevelManager", "fields": { "voiceChatManager": "VoiceChat" } } ] },
  { "name": "Toggle", "components": [ { "type": "VoiceChatButton", "fields": { "on": "Toggle/On", "off": "Toggle/Off" } } ],
    "children": [ { "name": "On" }, { "name": "Off" } ] }
] })";

// SetUp stores this under the path that PeerVoice passes to Instantiate. The recorder, the audio
// source and PlayerVoice sit on one object, which is why the tests can reach the first two with
// GetComponent from a PlayerVoice.
constexpr const char* kVoiceTemplate = R"({ "name": "PlayerVoice", "components": [
  { "type": "NetworkView", "fields": { "observeTransform": false } }, { "type": "VoiceRecorder" },
  { "type": "AudioSource", "fields": { "playOnAwake": false } }, { "type": "PlayerVoice" } ] })";

// A synthetic microphone that counts the open ones.
struct CountedTone : engine::ToneMicrophone {
  // The count is held by reference, so it belongs to the fixture and can still be read after the
  // recorder has dropped its microphone.
  explicit CountedTone(int& open) : ToneMicrophone(440.0), open(open) {}
  // A microphone destroyed while open has to be subtracted here, because a virtual call from the
  // base destructor would no longer reach this class's Close.
  ~CountedTone() override {
    if (IsOpen()) --open;
  }
  // The check comes before the base call: afterwards a first opening could not be told from a
  // repeated one. Opening an open microphone therefore adds nothing.
  bool Open(std::string& error) override {
    if (!IsOpen()) ++open;
    return ToneMicrophone::Open(error);
  }
  // Closing twice subtracts once, since the second call finds the microphone already closed. As in
  // Open, the state is read before the base changes it.
  void Close() override {
    if (IsOpen()) --open;
    ToneMicrophone::Close();
  }
  int& open;
};

// Runs the voice components inside one game client whose files, settings and microphone are all
// replaced for the test. A test stores its setting, calls JoinAndOpen or just Open, and then moves
// time on with Step or Seconds. Joining comes before the scene is loaded, so the manager starts
// with the connection already there; Open alone gives the case without one.
class VoiceChat : public testsupport::GameClientTest {
 protected:
  // Settings are kept in memory so that a "VoiceChat" value stored by one test does not decide how
  // the next one starts. The template and the scene are written into the temporary directory
  // before it becomes the asset root.
  void SetUp() override {
    engine::Facilities::Reset();
    engine::Settings::OpenInMemory();
    dir.Write("templates/VantorPrefabs/PlayerVoice.json", kVoiceTemplate);
    dir.Write("scenes/00-voice.json", kScene);
    engine::Assets::SetRoot(dir.path());
    // Made and open microphones are counted apart: a test can show that none was even created, or
    // that one was created and later closed.
    engine::Microphone::SetFactory([this] {
      ++micsMade;
      return std::make_unique<CountedTone>(micsOpen);
    });
  }
  // The factory captures this fixture and hands out a reference to its counter, so it must be
  // cleared before the fixture goes away. The asset root likewise must not keep pointing into the
  // temporary directory.
  void TearDown() override {
    engine::Microphone::SetFactory({});
    engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
    engine::Facilities::Reset();
    engine::Settings::OpenInMemory();
  }
  // The peer makes the room, the game joins it (player 2), then the scene opens.
  void JoinAndOpen() {
    JoinPeersRoom(NewPeer("Ren"));
    ASSERT_TRUE(game->InRoom());
    Open();
  }
  // Loads the only scene in the temporary root and lets two frames pass before taking the manager.
  // Whatever the components should read at their start has to be set before this call.
  void Open() {
    ASSERT_TRUE(engine::SceneManager::Get().LoadScene(0));
    Step(2);
    manager = At("VoiceChat")->GetComponent<VoiceChatManager>();
    ASSERT_TRUE(manager);
  }
  // Sixty steps make a second and a fraction of a step is cut off: 2.5 gives 150 steps.
  void Seconds(double s) { Step(static_cast<int>(s * 60)); }
  engine::Object* At(std::string_view path) { return testsupport::ObjectAt(runtime, path); }
  bool Shown(const char* name) { return At(name)->activeSelf(); }
  // Joins the names of all visible icons, so comparing with one name also proves that the other
  // two are hidden. Loading and MicOn together would give "LoadingMicOn", and no icon gives an
  // empty string.
  std::string Icon() {
    std::string shown;
    for (const char* icon : {"Loading", "MicOn", "MicOff"})
      if (Shown(icon)) shown += icon;
    return shown;
  }
  // The calls a peer receives on the manager's view.
  std::vector<std::string>& Record(mp::ServiceClient& peer) {
    // The listener and the caller both keep a reference to this element. A deque leaves such
    // references valid when another peer's list is added at the end; a vector could move its
    // elements.
    auto& calls = received.emplace_back();
    peer.callReceived.AddListener([&calls](const mp::IncomingCall& c) {
      if (c.view == 5) calls.push_back(c.method);
    });
    return calls;
  }
  int Count(const std::vector<std::string>& calls, const std::string& method) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), method));
  }
  // Copies of the peers' voices exist in the same runtime, so ownership is what separates this
  // client's voice from theirs.
  std::vector<PlayerVoice*> OwnVoices() {
    std::vector<PlayerVoice*> out;
    for (PlayerVoice* v : runtime.FindObjectsOfType<PlayerVoice>(true))
      if (game->IsMine(v->object())) out.push_back(v);
    return out;
  }
  // Returns null for no own voice and also for more than one, so asserting on the result checks
  // that there is exactly one.
  services::voice::VoiceRecorder* OwnRecorder() {
    auto own = OwnVoices();
    return own.size() == 1 ? own[0]->GetComponent<services::voice::VoiceRecorder>() : nullptr;
  }
  // Nothing in these tests waits for the count to run out; removing its object is what stands for
  // the end of the countdown.
  void EndCountdown() { runtime.Destroy(At("Countdown")); }
  // A peer's voice object (its copy here).
  void PeerVoice(mp::ServiceClient& peer, int64_t counter = 1) {
    // The view id is built from the peer's actor number, which keeps the ids of different peers
    // apart. Actor 1 with counter 1 gives kActorViewRange + 1; a second object of the same peer
    // needs another counter.
    peer.Instantiate(peer.LocalActor() * mp::kActorViewRange + counter, "VantorPrefabs/PlayerVoice", {}, {0, 0, 0, 1});
    Step(3);
  }

  testsupport::TempDir dir;
  std::deque<std::vector<std::string>> received;
  int micsMade = 0;
  int micsOpen = 0;
  // Null until Open has found it in the loaded scene.
  VoiceChatManager* manager = nullptr;
};

TEST_F(VoiceChat, StartsAfterTheCountdownAndSwitchesOnTwiceForItsOwnVoice) {
  engine::Settings::SetString("VoiceChat", "enable");
  engine::LogCapture log;
  JoinAndOpen();
  // Recording starts only here, so calls sent while the scene was opening are not in the list.
  auto& calls = Record(*peers[0]);
  EXPECT_TRUE(log.Contains("Microphone PermissionCallbacks_PermissionGranted"));
  EXPECT_EQ(Icon(), "Loading");
  Seconds(2.5);
  EXPECT_TRUE(OwnVoices().empty()) << "no voice while the countdown runs";
  // The button does nothing while the own voice is being prepared.
  manager->ToggleVoiceChat();
  EXPECT_EQ(engine::Settings::GetString("VoiceChat"), "enable");
  EXPECT_EQ(Icon(), "Loading");
  EXPECT_EQ(micsMade, 0) << "the microphone stays closed";

  EndCountdown();
  Seconds(1.2);
  ASSERT_EQ(OwnVoices().size(), 1u);
  Step(3);
  EXPECT_EQ(Count(calls, "ShowAlert"), 2) << "its own start, then AddToVoices";
  EXPECT_EQ(Icon(), "MicOn");
  EXPECT_FALSE(Shown("Alert"));
  EXPECT_EQ(At("Notifications/Bar")->GetComponent<engine::ui::Text>()->text, "Wear Headphones");
  ASSERT_TRUE(OwnRecorder());
  EXPECT_TRUE(OwnRecorder()->IsRecording());
  EXPECT_EQ(micsMade, 1);
  EXPECT_EQ(micsOpen, 1) << "the recorder opened one microphone";
  EXPECT_EQ(manager->voices.size(), 1u);
  Seconds(1);
  // A lower bound is enough: it shows that sound keeps flowing without tying the test to an exact
  // frame rate.
  EXPECT_GT(OwnRecorder()->framesSent(), 40u);
}

TEST_F(VoiceChat, AnotherVoiceFirstStartsNoSecondCreationAndEachLaterVoiceAlertsAgain) {
  engine::Settings::SetString("VoiceChat", "enable");
  JoinAndOpen();
  auto& calls = Record(*peers[0]);
  // The peer's voice arrives while the countdown still runs. It alone puts the manager into the
  // creating state, and the single entry in its list is the peer's copy.
  PeerVoice(*peers[0]);
  EXPECT_TRUE(manager->creatingVoice());
  EXPECT_EQ(manager->voices.size(), 1u);
  EndCountdown();
  Seconds(1.5);
  EXPECT_EQ(OwnVoices().size(), 1u) << "one own voice object";
  EXPECT_EQ(Count(calls, "ShowAlert"), 2);
  mp::ServiceClient& third = NewPeer("Mia");
  third.JoinRoom("1234");
  Step(3);
  PeerVoice(third);
  // The two alerts from the start are followed by one for the new voice. The list then holds
  // three: the first peer's, the own one and Mia's.
  EXPECT_EQ(Count(calls, "ShowAlert"), 3);
  EXPECT_EQ(manager->voices.size(), 3u);
}

TEST_F(VoiceChat, SwitchingOffStopsRecordingMutesEveryVoiceAndTellsTheOthers) {
  engine::Settings::SetString("VoiceChat", "enable");
  JoinAndOpen();
  auto& calls = Record(*peers[0]);
  PeerVoice(*peers[0]);
  EndCountdown();
  Seconds(1.5);
  ASSERT_TRUE(OwnRecorder());
  engine::AudioSource* peerSource = nullptr;
  // Only one peer has created a voice, so the loop finds a single source that is not this
  // client's.
  for (PlayerVoice* v : runtime.FindObjectsOfType<PlayerVoice>(true))
    if (!game->IsMine(v->object())) peerSource = v->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(peerSource);
  EXPECT_FALSE(peerSource->mute);

  manager->ToggleVoiceChat();
  Step(3);
  EXPECT_EQ(Count(calls, "RemoveAlert"), 1);
  EXPECT_FALSE(OwnRecorder()->IsRecording());
  EXPECT_EQ(micsOpen, 0) << "the device is closed";
  EXPECT_TRUE(peerSource->mute);
  EXPECT_EQ(Icon(), "MicOff");
  EXPECT_EQ(engine::Settings::GetString("VoiceChat"), "disable");
  // The count is taken after switching off and compared half a second, or 30 steps, later. A
  // recorder that still sent anything would raise it.
  const uint64_t sent = OwnRecorder()->framesSent();
  Seconds(0.5);
  EXPECT_EQ(OwnRecorder()->framesSent(), sent);

  manager->ToggleVoiceChat();
  Step(3);
  // Starting gave two alerts; switching on again with the voice already there adds just one.
  EXPECT_EQ(Count(calls, "ShowAlert"), 3);
  EXPECT_TRUE(OwnRecorder()->IsRecording());
  EXPECT_FALSE(peerSource->mute);
  EXPECT_EQ(Icon(), "MicOn");
}

TEST_F(VoiceChat, TheAlertShowsOnlyToAPlayerWhoseVoiceChatIsOff) {
  JoinAndOpen();
  struct Case {
    const char* setting;
    bool shown;
  };
  // The third value shows that the setting is compared with "enable": an unknown text behaves like
  // "disable".
  for (const Case& c : {Case{"enable", false}, Case{"disable", true}, Case{"something", true}}) {
    SCOPED_TRACE(c.setting);
    engine::Settings::SetString("VoiceChat", c.setting);
    // Each round first hides the alert, otherwise one left over from the round before could pass
    // for a new one.
    peers[0]->Call(5, "RemoveAlert", mp::CallTarget::Others);
    Step(3);
    EXPECT_FALSE(Shown("Alert"));
    peers[0]->Call(5, "ShowAlert", mp::CallTarget::Others);
    Step(3);
    EXPECT_EQ(Shown("Alert"), c.shown);
  }
}

TEST_F(VoiceChat, ARefusedPermissionLeavesVoiceChatAsItWas) {
  JoinAndOpen();
  engine::Facilities::SetHeadlessPermissionAnswer(engine::PermissionAnswer::Denied);
  const std::string stored = engine::Settings::GetString("VoiceChat");
  // Opening the scene may already have asked, so the requests are counted from here. Two presses
  // add two, which shows that a refusal does not stop the next press from asking again.
  const size_t asked = engine::Facilities::permissionRequests().size();
  for (int press = 0; press < 2; ++press) {
    manager->ToggleVoiceChat();
    Seconds(1.5);
    EXPECT_EQ(Icon(), "MicOff");
    EXPECT_FALSE(manager->creatingVoice());
    EXPECT_EQ(engine::Settings::GetString("VoiceChat"), stored);
  }
  EXPECT_EQ(engine::Facilities::permissionRequests().size(), asked + 2);
  // Granted later, the next press goes on.
  engine::Facilities::SetHeadlessPermissionAnswer(engine::PermissionAnswer::Granted);
  manager->ToggleVoiceChat();
  // No step lies between the press and this check: with the answer preset, creation begins within
  // the call itself.
  EXPECT_TRUE(manager->creatingVoice());
  EXPECT_EQ(Icon(), "Loading");
}

TEST_F(VoiceChat, WithoutAConnectionVoiceChatDoesNotStartByItself) {
  engine::Settings::SetString("VoiceChat", "enable");
  Open();
  Seconds(1);
  EXPECT_EQ(Icon(), "MicOff");
  EXPECT_FALSE(manager->creatingVoice());
  EXPECT_TRUE(OwnVoices().empty());
}

TEST_F(VoiceChat, AnUnknownIconHidesAllThreeAndLogs) {
  Open();
  // Capturing starts after the scene is open, so the line can only come from ShowIcon.
  engine::LogCapture log;
  manager->ShowIcon("micon");
  EXPECT_EQ(Icon(), "");
  EXPECT_TRUE(log.Contains("Show icons string error spell"));
  manager->ShowIcon("loading");
  EXPECT_EQ(Icon(), "Loading");
}

TEST_F(VoiceChat, TheToggleStartsOffWhenNeverStoredAndAsksForThePermission) {
  Open();
  auto* toggle = At("Toggle")->GetComponent<VoiceChatButton>();
  // The test has stored nothing, so this value was written while the scene opened.
  EXPECT_EQ(engine::Settings::GetString("VoiceChat"), "disable");
  EXPECT_FALSE(Shown("Toggle/On"));
  EXPECT_TRUE(Shown("Toggle/Off"));
  struct Case {
    std::optional<engine::PermissionAnswer> answer;
    const char* line;
    const char* setting;
    bool on;
  };
  // Granted comes last on purpose: the presses after the loop need the permission and a toggle
  // that is on.
  const std::vector<Case> cases = {
      {engine::PermissionAnswer::Denied, "Microphone PermissionCallbacks_PermissionDenied", "disable", false},
      {engine::PermissionAnswer::DeniedAndDontAskAgain, "Microphone PermissionDeniedAndDontAskAgain", "disable", false},
      {engine::PermissionAnswer::Granted, "Microphone PermissionCallbacks_PermissionGranted", "enable", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The permission and the setting are put back in each round, so no case depends on how the one
    // before ended.
    engine::Facilities::SetMicrophonePermission(false);
    engine::Settings::SetString("VoiceChat", "disable");
    // Until the answer the toggle keeps its look.
    engine::Facilities::SetHeadlessPermissionAnswer(std::nullopt);
    toggle->Toggle();
    EXPECT_TRUE(Shown("Toggle/Off"));
    // With no preset answer the request stays open, which lets the test look at the toggle before
    // it answers.
    EXPECT_EQ(engine::Facilities::pendingPermissionCount(), 1u);
    engine::LogCapture log;
    engine::Facilities::AnswerPendingPermissions(*c.answer);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(engine::Settings::GetString("VoiceChat"), c.setting);
    EXPECT_EQ(Shown("Toggle/On"), c.on);
    EXPECT_EQ(Shown("Toggle/Off"), !c.on);
  }
  // With the permission a press turns it off and on at once.
  toggle->Toggle();
  EXPECT_EQ(engine::Settings::GetString("VoiceChat"), "disable");
  toggle->Toggle();
  EXPECT_EQ(engine::Settings::GetString("VoiceChat"), "enable");
}

TEST_F(VoiceChat, TheMicrophoneCheckAsksOnlyWhenThePermissionIsMissing) {
  Open();
  for (bool granted : {true, false}) {
    // Clears the recorded requests, so each round counts only its own. The check object from the
    // first round still exists but adds no request in the second.
    engine::Facilities::Reset();
    engine::Facilities::SetMicrophonePermission(granted);
    engine::Object* o = runtime.CreateObject("MicTest");
    o->AddComponent<MicTest>();
    Step(2);
    EXPECT_EQ(engine::Facilities::permissionRequests().size(), granted ? 0u : 1u);
  }
}

TEST_F(VoiceChat, TheEarlierControllerMutesOtherVoicesAndItsBadgeHidesWithoutIt) {
  JoinAndOpen();
  engine::Object* badge = runtime.CreateObject("Badge");
  badge->AddComponent<ShowIfVoiceChat>();
  Step(2);
  EXPECT_FALSE(badge->activeSelf()) << "no controller has started";

  engine::Object* holder = runtime.CreateObject("Controller");
  auto* controller = holder->AddComponent<VoiceChatController>();
  Step(2);
  EXPECT_EQ(VoiceChatController::i.get(), controller);
  // The first badge was hidden when no controller existed, so a new one is made to see the
  // decision with the controller in place.
  engine::Object* second = runtime.CreateObject("Badge2");
  second->AddComponent<ShowIfVoiceChat>();
  Step(2);
  EXPECT_TRUE(second->activeSelf());

  controller->CreatePlayerVoice();
  ASSERT_TRUE(controller->playerVoice);
  controller->StartRecording();
  EXPECT_TRUE(controller->playerVoice->GetComponent<services::voice::VoiceRecorder>()->IsRecording());
  controller->StopRecording();
  EXPECT_FALSE(controller->playerVoice->GetComponent<services::voice::VoiceRecorder>()->IsRecording());

  PeerVoice(*peers[0]);
  // The peer made the room and is actor 1, so its first voice has this id; see PeerVoice. The
  // lookup finds this client's copy of it.
  engine::NetworkView* otherView = engine::NetworkView::Find(mp::kActorViewRange + 1);
  engine::Object* other = otherView ? &otherView->object() : nullptr;
  ASSERT_TRUE(other);
  // The setting has to be off before the voice is added, because it is what makes the controller
  // mute the newcomer.
  engine::Settings::SetString("VoiceChat", "disable");
  controller->AddToOtherVoices(other);
  EXPECT_TRUE(other->GetComponent<engine::AudioSource>()->mute);
  // The setting is still "disable" here, so unmuting does not depend on it.
  controller->UnMuteAll();
  EXPECT_FALSE(other->GetComponent<engine::AudioSource>()->mute);
}

}  // namespace
}  // namespace vantor
