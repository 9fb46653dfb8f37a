/*
 * Checks how a text of address ranges is parsed and matched, and how the process-wide list made
 * from it guards destinations. The first tests work on lists of their own. Those on the fixture
 * change the environment variable or the current list, which all code in the process shares, so
 * the fixture puts both back after each test.
 */
#include "engine/net/AllowList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

namespace engine::net {
namespace {

struct AllowCase {
  const char* list;
  const char* address;
  bool allowed;
};

TEST(AllowListTest, RangesMatchByPrefix) {
  const AllowCase cases[] = {
      {"127.0.0.0/8", "127.0.0.1", true},
      {"127.0.0.0/8", "127.255.3.4", true},
      {"127.0.0.0/8", "128.0.0.1", false},
      {"127.0.0.0/8", "192.168.1.1", false},
      {"10.200.1.0/24, 127.0.0.0/8", "10.200.1.77", true},
      {"10.200.1.0/24, 127.0.0.0/8", "10.200.2.1", false},
      {"10.0.0.0/9", "10.127.0.1", true},  // a prefix that ends inside a byte
      {"10.0.0.0/9", "10.128.0.1", false},
      {"192.168.5.5", "192.168.5.5", true},  // a bare address is a range of one
      {"192.168.5.5", "192.168.5.6", false},
      {"0.0.0.0/0", "8.8.8.8", true},
      {"127.0.0.0/8", "::1", false},
      {"::1/128", "::1", true},
      {"::1", "127.0.0.1", false},
      {"127.0.0.0/8", "::ffff:127.0.0.1", true},  // the IPv4-mapped form is the IPv4 address
      {"127.0.0.0/8", "255.255.255.255", false},
      {"127.0.0.0/8", "not-an-address", false},
      {"127.0.0.0/8", "", false},
  };
  for (const AllowCase& c : cases) {
    std::string error;
    AllowList list = AllowList::Parse(c.list, &error);
    EXPECT_TRUE(error.empty()) << c.list;
    EXPECT_EQ(list.Allows(std::string_view(c.address)), c.allowed) << c.list << " / " << c.address;
  }
}

TEST(AllowListTest, UnreadableRangeRefusesEverything) {
  for (const char* text : {"127.0.0.0/33", "127.0.0.0/", "127.0.0/8", "localhost", "::1/129",
                           "127.0.0.0/8,10.0.0.0/x"}) {
    std::string error;
    AllowList list = AllowList::Parse(text, &error);
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_TRUE(list.restricted()) << text;
    EXPECT_FALSE(list.Allows(std::string_view("127.0.0.1"))) << text;
  }
}

TEST(AllowListTest, AnOpenListAllowsEverything) {
  // A default-constructed list carries no restriction, unlike a parsed list that ends up with no
  // ranges.
  AllowList open;
  EXPECT_FALSE(open.restricted());
  EXPECT_TRUE(open.Allows(std::string_view("8.8.8.8")));
  // A list that was set but names nothing refuses everything.
  AllowList empty = AllowList::Parse(" , ");
  EXPECT_TRUE(empty.restricted());
  EXPECT_FALSE(empty.Allows(std::string_view("127.0.0.1")));
}

// Restores the variable and the process-wide list the test program started with.
class ProcessAllowList : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable leaves saved_ without a value, so TearDown can unset it again instead of
    // setting it to an empty text, which is a different state.
    if (const char* value = std::getenv(AllowList::kVariable)) saved_ = value;
  }
  void TearDown() override {
    if (saved_) setenv(AllowList::kVariable, saved_->c_str(), 1);
    else unsetenv(AllowList::kVariable);
    // Must come after the variable is restored, since it builds the current list from it. It also
    // replaces a list installed through SetCurrent.
    AllowList::Reload();
  }
  std::optional<std::string> saved_;
};

TEST_F(ProcessAllowList, TestProgramsRunWithLoopbackOnly) {
  const char* value = std::getenv(AllowList::kVariable);
  ASSERT_NE(value, nullptr) << "test programs must set " << AllowList::kVariable;
  EXPECT_TRUE(AllowList::Current().restricted());
  EXPECT_TRUE(AllowList::Current().Allows(std::string_view("127.0.0.1")));
  EXPECT_FALSE(AllowList::Current().Allows(std::string_view("192.168.1.1")));
}

TEST_F(ProcessAllowList, RefusalIsLogged) {
  AllowList::SetCurrent(AllowList::Parse("127.0.0.0/8"));
  // Capturing starts after the list is installed, so the count of zero entries below covers just
  // the allowed check.
  LogCapture log;
  EXPECT_TRUE(CheckDestination("127.0.0.1", 4000, "connect"));
  EXPECT_EQ(log.entries().size(), 0u);
  EXPECT_FALSE(CheckDestination("192.168.1.20", 4000, "send"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "send to 192.168.1.20:4000 refused"), 1u);
}

TEST_F(ProcessAllowList, ReadsTheEnvironment) {
  setenv(AllowList::kVariable, "10.1.0.0/16", 1);
  AllowList::Reload();
  EXPECT_TRUE(AllowList::Current().Allows(std::string_view("10.1.2.3")));
  EXPECT_FALSE(AllowList::Current().Allows(std::string_view("127.0.0.1")));
  {
    LogCapture log;
    setenv(AllowList::kVariable, "10.1.0.0/99", 1);
    AllowList::Reload();
    EXPECT_TRUE(log.Contains("unreadable range \"10.1.0.0/99\""));
    // The address was allowed by the previous list. Its refusal shows that a failed reload does
    // not keep the old ranges.
    EXPECT_FALSE(AllowList::Current().Allows(std::string_view("10.1.2.3")));
  }
}

}  // namespace
}  // namespace engine::net
