/*
 * Checks who may read and write what in the cloud database, and which names, codes and ids are
 * well formed. Each table row fills a fresh store with administrator writes, then makes one read
 * or write as the row's user and compares the outcome with the expected permission. Fixed ids and
 * a fixed clock make the results repeatable.
 */
#include "frontend/CloudRules.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/cloud/Database.h"
#include "support/CloudRuleTable.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

using services::cloud::Database;
using services::cloud::DbError;
using services::cloud::Json;
using services::cloud::Store;

// The table's accounts as fixed ids and its clock as a fixed time.
const testsupport::CloudRuleIds kIds{.a = std::string(28, 'A'),
                                     .b = std::string(28, 'B'),
                                     .c = std::string(28, 'C'),
                                     .d = std::string(28, 'D'),
                                     .u = std::string(28, 'U'),
                                     .now = 638700000000000000};

// Each case of the game's rule table against the database directly, on a store of its own.
class CloudRulesTest : public ::testing::TestWithParam<testsupport::CloudRuleCase> {};

TEST_P(CloudRulesTest, Row) {
  const testsupport::CloudRuleCase& c = GetParam();
  engine::LogCapture log;
  testsupport::TempDir dir;
  std::string why;
  auto store = Store::Open(dir.path() / "cloud.db", why);
  ASSERT_TRUE(store) << why;
  const auto rules = CloudRules();
  Database db(*store, rules, [] { return kIds.now; });
  ASSERT_EQ(db.AdminUpdate(testsupport::CloudRuleTree(kIds)), DbError::None);
  if (!c.setup.empty()) {
    ASSERT_EQ(db.AdminUpdate(c.setup), DbError::None);
  }
  // A row with no read path is a write. Any error counts as a refusal, so the printed error name
  // tells a denied request from a malformed one.
  if (!c.read.empty()) {
    std::optional<Json> out;
    const DbError e = db.Get(c.who, c.read, out);
    EXPECT_EQ(e == DbError::None, c.allowed) << services::cloud::DbErrorName(e);
  } else {
    const DbError e = db.Update(c.who, c.write);
    EXPECT_EQ(e == DbError::None, c.allowed) << services::cloud::DbErrorName(e);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CloudRulesTest, ::testing::ValuesIn(testsupport::CloudRuleCases(kIds)),
                         [](const ::testing::TestParamInfo<testsupport::CloudRuleCase>& info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // and underscores.
                           return info.param.name;
                         });

TEST(CloudRulesFormats, NamesCodesAndIds) {
  EXPECT_TRUE(IsUserName("KIRAZZ99"));
  // Split in two because a hex escape would otherwise swallow the "a" that follows it.
  EXPECT_TRUE(IsUserName("\xC3\xB1" "and\xC3\xBA"));  // ñandú: 5 code points
  EXPECT_FALSE(IsUserName("NINECHARS"));
  for (const char* bad : {"", "a/b", "..", "#$[]", "a\x01", "a\\b"}) EXPECT_FALSE(IsUserName(bad)) << bad;
  EXPECT_TRUE(IsOnlineCode("1234-eu"));
  for (const char* bad : {"1234", "123-eu", "1234-", "1234-e.u", "abcd-eu", "1234-0123456789abcdefg"})
    EXPECT_FALSE(IsOnlineCode(bad)) << bad;
  EXPECT_TRUE(IsAccountId(kIds.a));
  EXPECT_FALSE(IsAccountId(kIds.devA));
  EXPECT_TRUE(IsDeviceId(kIds.devA));
  EXPECT_FALSE(IsDeviceId(kIds.a));
}

}  // namespace
}  // namespace vantor
