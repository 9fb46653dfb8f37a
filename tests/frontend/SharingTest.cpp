// Sharing and outside links: the recommendation and the match code reach the share sheet 0.02 s
// after the call with their texts, the sheet's answer (shared or cancelled) is followed by the
// thank-you notice (in the online lobby by the waiting notice), and the outside pages open from
// their stored addresses or the built-in ones.
#include "frontend/SharingManager.h"

#include <gtest/gtest.h>

#include "core/BootFixture.h"
#include "core/Notifications.h"
#include "frontend/SocialMedia.h"
#include "frontend/StarMenuManager.h"

namespace vantor::testing {
namespace {

class Sharing : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    BootToStartMenu();
    runtime.Step(kFrame);
    sharing = runtime.FindObjectOfType<SharingManager>();
    social = runtime.FindObjectOfType<SocialMedia>();
    ASSERT_TRUE(sharing && social);
  }
  std::string Notice() { return Notifications::i->barText->text; }

  SharingManager* sharing = nullptr;
  SocialMedia* social = nullptr;
};

TEST_F(Sharing, TheShareSheetGetsItsTextsAfterTheDelayAndAnyAnswerIsFollowedByTheNotice) {
  const std::string store = OutsideLinks::kStorePage;
  const std::string video = OutsideLinks::kGameVideo;
  struct Case {
    const char* what;
    std::function<void()> share;
    engine::ShareResult answer;
    engine::ShareRequest expected;
  };
  const std::vector<Case> cases = {
      {"the game, shared", [&] { sharing->Share(); }, engine::ShareResult::Shared,
       {"Hey check this game!\n\nVideo\n" + video + "\n\nInstall Game\n" + store, "Awesome Game!", ""}},
      {"a code, cancelled", [&] { sharing->ShareCode("K7Q2"); }, engine::ShareResult::Cancelled,
       {"Use this code to play with me K7Q2\n\nInstall Game\n" + store, "Play with me!", ""}},
  };
  engine::Facilities::SetHeadlessShareResult(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notifications::i->Log("", 1.f, "info");
    const size_t before = engine::Facilities::shareRequests().size();
    c.share();
    EXPECT_EQ(engine::Facilities::shareRequests().size(), before) << "not before 0.02 s";
    runtime.Step(kFrame);
    runtime.Step(kFrame);
    ASSERT_EQ(engine::Facilities::shareRequests().size(), before + 1);
    const engine::ShareRequest& r = engine::Facilities::shareRequests().back();
    EXPECT_EQ(r.text, c.expected.text);
    EXPECT_EQ(r.subject, c.expected.subject);
    EXPECT_NE(Notice(), "Thanks for your support!");
    engine::Facilities::AnswerPendingShares(c.answer);
    EXPECT_EQ(Notice(), "Thanks for your support!");
  }

  // In the online lobby the notice tells the player to wait for the friend.
  LevelChanger::i->FadeToLevel(2);
  ASSERT_TRUE(StepUntil([&] { return !changing(); }));
  engine::Object* lobbyShare = runtime.CreateObject("LobbyShare");
  auto* inLobby = lobbyShare->AddComponent<SharingManager>();
  runtime.Step(kFrame);
  inLobby->ShareCode("K7Q2");
  runtime.StepFrames(3);
  engine::Facilities::AnswerPendingShares(engine::ShareResult::Failed);
  EXPECT_EQ(Notice(), "Waiting for your friend to join the game");
}

TEST_F(Sharing, StoredTextsAndAddressesReplaceTheBuiltInOnes) {
  engine::Settings::SetString(OutsideLinks::kShareCodeSubjectKey, "Join me");
  engine::Settings::SetString(OutsideLinks::kStorePageKey, "https://store.example.net/v");
  engine::Settings::SetString(OutsideLinks::kChatServerKey, "");  // empty: the built-in one
  sharing->ShareCode("AB");
  runtime.StepFrames(3);
  EXPECT_EQ(engine::Facilities::shareRequests().back().subject, "Join me");
  EXPECT_EQ(engine::Facilities::shareRequests().back().text,
            "Use this code to play with me AB\n\nInstall Game\nhttps://store.example.net/v");

  social->GoToYouTube();
  social->GoToDiscord();
  social->GoToInstagram();
  runtime.FindObjectOfType<StarMenuManager>()->PlayBurrowix();
  EXPECT_EQ(engine::Facilities::openedAddresses(),
            (std::vector<std::string>{OutsideLinks::kVideoChannel, OutsideLinks::kChatServer, OutsideLinks::kPhotoProfile,
                                      OutsideLinks::kOtherGame}));

  // A stored address that is no web address is refused by the platform, with a log line.
  engine::Settings::SetString(OutsideLinks::kPhotoProfileKey, "file:///etc/passwd");
  social->GoToInstagram();
  EXPECT_EQ(engine::Facilities::openedAddresses().size(), 4u);
  EXPECT_TRUE(log.Contains("OpenURL refused"));

  // An oversized code is not shared.
  const size_t before = engine::Facilities::shareRequests().size();
  sharing->ShareCode(std::string(500, 'X'));
  runtime.StepFrames(3);
  EXPECT_EQ(engine::Facilities::shareRequests().size(), before);
}

}  // namespace
}  // namespace vantor::testing
