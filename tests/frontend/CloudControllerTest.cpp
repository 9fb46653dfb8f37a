// The cloud controller against the embedded cloud service: the version check at start-up and on
// demand, and the push hook on the controller's object.
#include "frontend/CloudController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/BootFixture.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// A version is read as a single decimal number, not part by part: 1.45 is below 1.5, and "1.10"
// means 1.1, so 1.9 counts as newer. If either side is not a plain number, such as a quoted "1.6"
// or 1.0.0, there is no verdict at all, which is different from "not newer".
TEST(CloudVersion, ComparesOneDecimalNumberEach) {
  const struct {
    const char* published;
    const char* own;
    std::optional<bool> newer;
  } cases[] = {
      {"1.6", "1.5", true},   {"1.5", "1.5", false},     {"1.45", "1.5", false},
      {"1.9", "1.10", true},  {"2", "1.0", true},        {"\"1.6\"", "1.5", std::nullopt},
      {"{}", "1.0", std::nullopt}, {"1.6", "1.0.0", std::nullopt}, {"", "1.0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.published, c.own), c.newer) << c.published << " vs " << c.own;
}

class CloudControllerTest : public BootFixture {
 protected:
  // Steps frames, letting the cloud's worker answer in real time, until `done` holds (10 s at most).
  bool StepUntilAnswered(const std::function<bool()>& done) {
    // Measured on the wall clock, since the worker answers in real time while the frames advance
    // game time at their own pace.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      runtime.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Returns a reference, so a case can preset the flag as well as read it.
  bool& newUpdate() { return SystemManager::i->newUpdate; }

  CloudFixture cloud;
};

TEST_F(CloudControllerTest, TheStartUpCheckRaisesTheFlagForANewerPublishedVersion) {
  // Published before Boot so that the start-up check finds it. Right after Boot the flag is still
  // down, because the answer only arrives during later frames.
  ASSERT_EQ(cloud.Console({"set-version", "1.6"}), 0);  // this build is 1.0
  Boot();
  EXPECT_FALSE(newUpdate());
  EXPECT_TRUE(StepUntilAnswered([&] { return newUpdate(); }));
}

TEST_F(CloudControllerTest, TheCheckSetsClearsOrKeepsTheFlagByWhatIsPublished) {
  Boot();
  StepTo(1.0);
  const struct {
    const char* name;
    std::vector<std::string> publish;
    bool before, after;
  } cases[] = {
      {"newer", {"set-version", "1.6"}, false, true},
      {"the same", {"set-version", "1.0"}, true, false},
      {"older", {"set-version", "0.45"}, true, false},
      {"a string", {"set", "lastVersion", "\"9.9\""}, false, false},
      {"absent", {"remove", "lastVersion"}, true, true},
  };
  // The rows share one store and run in order. Where a verdict is expected, the flag starts at the
  // opposite value so that a change shows; for a string or an absent value it starts at the value
  // it must keep.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cloud.Console(c.publish), 0);
    newUpdate() = c.before;
    const engine::RoutineHandle check = CloudController::i->StartRoutine(CloudController::i->GetLastVersion());
    // The check is a routine that advances with the frames, so the flag is compared only once it
    // has ended.
    ASSERT_TRUE(StepUntilAnswered([&] { return !check.running(); }));
    EXPECT_EQ(newUpdate(), c.after);
  }
}

TEST_F(CloudControllerTest, PushesAreLoggedWithTheirSenderAndTheTokenNever) {
  std::string token;
  // Added before Boot so that a token handed out during start-up is not missed.
  cloud.client().tokenReceived.AddListener([&](const std::string& t) { token = t; });
  Boot();
  ASSERT_TRUE(StepUntilAnswered([&] { return !token.empty(); }));
  EXPECT_TRUE(log.Contains("Push: a registration token was received"));
  // The sender's name contains a control character, which the log line must drop: "ops", \x01,
  // "team" is logged as "opsteam".
  ASSERT_EQ(cloud.Console({"push", "--device", std::string(32, 'a'), "--from", "ops\x01team"}), 0);
  ASSERT_TRUE(StepUntilAnswered([&] { return log.Contains("Received a new message from: opsteam"); }));
  // Runs last so that it covers the lines logged for the token's arrival as well as those for the
  // push.
  for (const auto& line : log.entries()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

}  // namespace
}  // namespace vantor::testing
