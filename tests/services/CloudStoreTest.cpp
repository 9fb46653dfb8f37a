/*
 * Exercises the cloud tree end to end against a real store file in a temporary folder. Calls go
 * through the database, which checks rules and then works on the store; writes arrive as JSON text
 * and come back as parsed values. Listener results are queued and only seen when a test takes
 * them, so a test drains the queue before the step it wants to observe. The last two tests go
 * below the database and check the file itself: what survives a reopen, and which files are
 * refused without a byte being altered.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "services/cloud/Database.h"
#include "services/cloud/Store.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

// Reads the whole file in binary mode, so comparisons before and after an attempted open are byte
// for byte. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A store in a temporary folder, with a database over it whose rules let anyone signed in read
// and write below "open" and nobody touch "closed".
class CloudStoreTest : public ::testing::Test {
 protected:
  CloudStoreTest() {
    std::string why;
    store_ = Store::Open(dir_.path() / "cloud.db", why);
    // An EXPECT because gtest's ASSERT macros return from the function, which a constructor does
    // not allow. The dereference of store_ further down therefore relies on this having held.
    EXPECT_TRUE(store_) << why;
    // Only the presence of auth is checked, not who it is, so alice and bob have equal rights and
    // a default Session has none.
    const auto signedIn = [](const RuleContext& ctx) { return ctx.auth.has_value(); };
    rules_ = Rules({{.pattern = "open/$a", .read = signedIn, .write = signedIn, .validate = {}},
                    {.pattern = "open/$a/$b", .read = signedIn, .write = signedIn, .validate = {}},
                    {.pattern = "open/$a/$b/$c", .read = signedIn, .write = signedIn, .validate = {}},
                    {.pattern = "closed", .read = {}, .write = {}, .validate = {}}});
    // The callback returns a constant 0, so nothing derived from it can differ between runs.
    db_ = std::make_unique<Database>(*store_, rules_, [] { return int64_t{0}; });
    alice_.uid = "alice";
    bob_.uid = "bob";
  }

  // Reads as alice and treats a refusal as a test failure. An empty result therefore means that
  // the node is absent; tests that expect a refusal call db_->Get themselves.
  std::optional<Json> Get(const std::string& path) {
    std::optional<Json> out;
    EXPECT_EQ(db_->Get(alice_, path, out), DbError::None) << path;
    return out;
  }
  // Sends a one-path update and hands the error back unchecked, so the same helper serves writes
  // that must succeed and writes that must be refused. The value is JSON text, so a string needs
  // its own quotes inside the argument.
  DbError Set(const std::string& path, const std::string& json, const Session* who = nullptr) {
    return db_->Update(who ? *who : alice_, {{path, json}});
  }

  // The order of these members matters, as they are destroyed in reverse: the database goes before
  // the store it was built over, and the store before the folder that holds its file. The log
  // capture comes first and so covers the whole lifetime of the others.
  engine::LogCapture log_;
  testsupport::TempDir dir_;
  std::unique_ptr<Store> store_;
  Rules rules_;
  std::unique_ptr<Database> db_;
  Session alice_, bob_;
};

TEST_F(CloudStoreTest, SubtreesAreWrittenReadReplacedAndRemovedAsWholes) {
  // The flags are given as b, a and one member is an empty object. What comes back is sorted and
  // has no "empty" member at all, because an object without members is not kept as a node.
  ASSERT_EQ(Set("open/u", R"({"name":"kira","flags":{"b":2,"a":1},"empty":{}})"), DbError::None);
  EXPECT_EQ(Get("open/u"), Json::parse(R"({"flags":{"a":1,"b":2},"name":"kira"})"));
  // An inner leaf can be read by its own path although it was written as part of a larger value.
  EXPECT_EQ(Get("open/u/flags/a"), Json(1));
  // Compares the text, since only the text shows the order of the members.
  EXPECT_EQ(Get("open/u")->dump(), R"({"flags":{"a":1,"b":2},"name":"kira"})") << "members come sorted by key";

  // A whole child written again loses the members it no longer has.
  ASSERT_EQ(Set("open/u/flags", R"({"a":5})"), DbError::None);
  EXPECT_EQ(Get("open/u/flags"), Json::parse(R"({"a":5})"));
  // A write below a leaf replaces the leaf.
  ASSERT_EQ(Set("open/u/name/first", R"("k")"), DbError::None);
  EXPECT_EQ(Get("open/u/name"), Json::parse(R"({"first":"k"})"));
  // A sibling whose name extends the node's is not part of its subtree.
  ASSERT_EQ(Set("open/u2", R"({"x":1})"), DbError::None);
  ASSERT_EQ(Set("open/u", "null"), DbError::None);
  EXPECT_FALSE(Get("open/u"));
  // Removing open/u must not take open/u2 with it, which a plain text prefix match on "open/u"
  // would do.
  EXPECT_EQ(Get("open/u2"), Json::parse(R"({"x":1})"));
  // An empty object removes too.
  ASSERT_EQ(Set("open/u2", "{}"), DbError::None);
  EXPECT_FALSE(Get("open/u2"));
}

TEST_F(CloudStoreTest, IntegersStayExactAndFloatsKeepTheirShortestText) {
  // Above 2^53 a double cannot hold every integer. Near this value doubles are 128 apart, and the
  // number is not a multiple of 128, so a detour through floating point would change it.
  ASSERT_EQ(Set("open/stamp", "638712345678901234"), DbError::None);
  EXPECT_EQ(Get("open/stamp")->get<int64_t>(), 638712345678901234);
  for (const float f : {112.5f, 0.1f, 3.4028235e38f, -7.25e-5f}) {
    // The text has to be the shortest one that still identifies the float: 0.1f must give 0.1, not
    // 0.10000000149011612, which is what widening it to a double would print.
    const std::string text = *FloatText(f);
    ASSERT_EQ(Set("open/f", text), DbError::None);
    EXPECT_EQ(Get("open/f")->dump(), text);
    // The value is parsed as a double, and narrowing it must land on exactly the same float.
    // 3.4028235e38 is the largest finite float, so it also covers the end of the range.
    EXPECT_EQ(static_cast<float>(Get("open/f")->get<double>()), f);
  }
  EXPECT_EQ(*FloatText(112.5f), "112.5");
  // JSON has no notation for infinity, so there is no text to return.
  EXPECT_FALSE(FloatText(std::numeric_limits<float>::infinity()));
}

TEST_F(CloudStoreTest, BadPathsAndValuesAreRefusedAndWriteNothing) {
  // "open" and 32 times "/d" make 33 segments, one more than a path may have.
  const std::string deep33 = [] {
    std::string p = "open";
    for (int i = 0; i < 32; ++i) p += "/d";
    return p;
  }();
  // Each row names the exact error, which keeps the three kinds apart: a bad path or member name,
  // a value that is malformed or of a refused kind, and a value beyond a size or depth limit. A
  // member name inside the JSON counts as part of a path, so "a/b" as a key gives InvalidPath.
  const struct {
    std::string path, json;
    DbError error;
  } cases[] = {
      {"open/a//b", "1", DbError::InvalidPath},
      {"open/..", "1", DbError::InvalidPath},
      {"/open/a", "1", DbError::InvalidPath},
      {"open/a\nb", "1", DbError::InvalidPath},
      {"open/" + std::string(129, 'x'), "1", DbError::InvalidPath},
      {"open/\xff", "1", DbError::InvalidPath},
      {deep33, "1", DbError::InvalidPath},
      {"open/a", "[1,2]", DbError::InvalidValue},
      {"open/a", R"({"k":[1]})", DbError::InvalidValue},
      {"open/a", "1e400", DbError::InvalidValue},
      {"open/a", "{\"k\":", DbError::InvalidValue},
      {"open/a", R"({"a/b":1})", DbError::InvalidPath},
      {"open/a", R"({"":1})", DbError::InvalidPath},
      {"open/a", "\"" + std::string(4097, 'x') + "\"", DbError::TooLarge},
      {"open/a", std::string(10000, '[') + std::string(10000, ']'), DbError::InvalidValue},
      {"open/a", [] {
         // Builds 10000 nested objects around a 1, about 60 KB of well-formed JSON. Objects are an
         // accepted kind of value, so this row ends in TooLarge, while the equally deep arrays
         // above end in InvalidValue.
         std::string j;
         for (int i = 0; i < 10000; ++i) j += "{\"k\":";
         return j + "1" + std::string(10000, '}');
       }(), DbError::TooLarge},
      {"open/a", "\"" + std::string(70000, 'x') + "\"", DbError::TooLarge},
  };
  for (const auto& c : cases) {
    // The message is cut to 40 characters because some rows carry tens of thousands.
    EXPECT_EQ(Set(c.path, c.json), c.error) << c.path.substr(0, 40) << " = " << c.json.substr(0, 40);
  }
  // Most rows aim at open/a, so a value here would mean that one of them was stored in spite of
  // its error.
  EXPECT_FALSE(Get("open/a"));
  // 32 levels in all are fine, 33 are not.
  std::string nested = "1";
  // The path and the value share one depth limit. open/a uses 2 levels and the 30 objects add 30,
  // which gives 32; the extra wrapper below makes it 33.
  for (int i = 0; i < 30; ++i) nested = "{\"k\":" + nested + "}";
  EXPECT_EQ(Set("open/a", nested), DbError::None);
  EXPECT_EQ(Set("open/a", "{\"k\":" + nested + "}"), DbError::TooLarge);
}

TEST_F(CloudStoreTest, AnUpdateWritesAllPathsOrNone) {
  ASSERT_EQ(db_->Update(alice_, {{"open/a", "1"}, {"open/b/c", "2"}}), DbError::None);
  EXPECT_EQ(Get("open/a"), Json(1));
  // open/b was never written itself. It reads as an object because something exists below it.
  EXPECT_EQ(Get("open/b"), Json::parse(R"({"c":2})"));
  // One refused path keeps the other from being written.
  EXPECT_EQ(db_->Update(alice_, {{"open/a", "5"}, {"closed", "1"}}), DbError::PermissionDenied);
  // Still 1 and not 5: the allowed path comes first in the update, so this shows that nothing is
  // stored before all paths have been checked.
  EXPECT_EQ(Get("open/a"), Json(1));
  // A removal and a write in one update.
  ASSERT_EQ(db_->Update(alice_, {{"open/a", "null"}, {"open/b/d", "3"}}), DbError::None);
  EXPECT_FALSE(Get("open/a"));
  // Writing open/b/d leaves its sibling c alone, as only the named path is replaced.
  EXPECT_EQ(Get("open/b"), Json::parse(R"({"c":2,"d":3})"));
  // Overlapping paths in one update are refused.
  EXPECT_EQ(db_->Update(alice_, {{"open/b", "1"}, {"open/b/c", "2"}}), DbError::InvalidPath);
}

TEST_F(CloudStoreTest, RulesSeeTheTreeAfterTheWholeUpdate) {
  // "pair/$x" may only be written when "open/$x" becomes true in the same update.
  Rules rules({{.pattern = "open/$x", .read = {}, .write = [](const RuleContext&) { return true; }, .validate = {}},
               {.pattern = "pair/$x", .read = {},
                .write = [](const RuleContext& ctx) {
                  // NewRoot shows the tree as it will be after the update and Root as it is
                  // before. For pair/k alone NewRoot finds no open/k and the write is refused.
                  // With open/k set to true in the same update it finds true, while Root still
                  // finds nothing, so the write passes even though pair/k is listed first.
                  const auto other = ctx.NewRoot("open/" + ctx.Var("$x"));
                  return other && *other == true && !ctx.Root("open/" + ctx.Var("$x"));
                },
                .validate = {}}});
  // A second database over the fixture's store, so that this test can bring rules of its own.
  Database db(*store_, rules, [] { return int64_t{0}; });
  EXPECT_EQ(db.Update(alice_, {{"pair/k", "1"}}), DbError::PermissionDenied);
  EXPECT_EQ(db.Update(alice_, {{"pair/k", "1"}, {"open/k", "true"}}), DbError::None);
}

TEST_F(CloudStoreTest, ReadsAndWritesOutsideTheRulesAreRefused) {
  std::optional<Json> out;
  // "closed" does have a row, but its read function is empty, and an empty function refuses.
  EXPECT_EQ(db_->Get(alice_, "closed", out), DbError::PermissionDenied);
  EXPECT_EQ(db_->Get(alice_, "", out), DbError::PermissionDenied) << "the root has no row";
  EXPECT_EQ(db_->Get(alice_, "open", out), DbError::PermissionDenied) << "nothing is inherited";
  // A default Session carries no auth, so the rule that lets alice read open/a refuses here.
  EXPECT_EQ(db_->Get(Session{}, "open/a", out), DbError::PermissionDenied);
  EXPECT_EQ(Set("elsewhere", "1"), DbError::PermissionDenied);
  EXPECT_EQ(db_->AdminUpdate({{"closed", "7"}}), DbError::None) << "the operator bypasses the rules";
  EXPECT_EQ(db_->AdminGet("closed", out), DbError::None);
  // Also shows that the refusals above came from the rules and not from the path: the same node
  // can be written and read by the operator.
  EXPECT_EQ(out, Json(7));
}

TEST_F(CloudStoreTest, ListenersGetTheValueFirstThenEveryChangeFromAnyClient) {
  ASSERT_EQ(Set("open/room", R"({"n":1})"), DbError::None);
  ASSERT_EQ(db_->AddListener(alice_, 1, "open/room"), DbError::None);
  ASSERT_EQ(db_->AddListener(bob_, 2, "open/room/n"), DbError::None);
  ASSERT_EQ(db_->AddListener(bob_, 3, "open/none"), DbError::None);
  // The first values arrive through the same queue as later changes, in the order in which the
  // listeners were added. Taking them empties the queue, so the next take holds only what Bob's
  // write caused.
  auto changes = db_->TakeChanges();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].value, Json::parse(R"({"n":1})"));
  EXPECT_EQ(changes[1].value, Json(1));
  EXPECT_FALSE(changes[2].value) << "an absent node is delivered as absent";

  // Bob writes below alice's node: both listeners on it hear; the other one does not.
  ASSERT_EQ(Set("open/room/n", "2", &bob_), DbError::None);
  changes = db_->TakeChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].listener, 1u);
  // A listener gets the whole value of its own node, not just the part that was written below it.
  EXPECT_EQ(changes[0].value, Json::parse(R"({"n":2})"));
  EXPECT_EQ(changes[1].listener, 2u);
  // Writing the same value again is no change; a sibling is not either.
  ASSERT_EQ(Set("open/room/n", "2"), DbError::None);
  ASSERT_EQ(Set("open/other", "2"), DbError::None);
  // Listener 3 also stays silent: nothing has happened at open/none since its first delivery.
  EXPECT_TRUE(db_->TakeChanges().empty());
  // Removal reaches them as absent; a removed listener hears nothing.
  db_->RemoveListener(2);
  ASSERT_EQ(Set("open/room", "null"), DbError::None);
  changes = db_->TakeChanges();
  // Only listener 1 is left on the removed subtree. Listener 2 is gone, and the node of listener 3
  // was absent before and after, which is no change.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].value);
}

TEST_F(CloudStoreTest, AListenerWhoseReadIsRefusedGetsTheErrorAndEnds) {
  // Adding succeeds even though the read is not allowed. The refusal comes as a change that
  // carries the error, and the listener is dropped with it.
  ASSERT_EQ(db_->AddListener(alice_, 1, "closed"), DbError::None);
  auto changes = db_->TakeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].error, DbError::PermissionDenied);
  EXPECT_EQ(db_->ListenerCount(), 0u);
  // A listener whose owner signs out loses its read at the next change.
  ASSERT_EQ(db_->AddListener(alice_, 2, "open/x"), DbError::None);
  // Drains the first, absent value of open/x, so that the single change counted below is the
  // refusal.
  db_->TakeChanges();
  // Replaces the session the listener reads with. The rules are asked again with it when bob's
  // write touches the node.
  db_->UpdateSession(2, Session{});
  ASSERT_EQ(Set("open/x", "1", &bob_), DbError::None);
  changes = db_->TakeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].error, DbError::PermissionDenied);
}

TEST_F(CloudStoreTest, TheTreeOutlivesTheStore) {
  ASSERT_EQ(Set("open/keep", R"({"a":"b"})"), DbError::None);
  // The database goes first because it was built over the store. Resetting the store then closes
  // the file, so the reopened one can only know what had reached the disk.
  db_.reset();
  store_.reset();
  std::string why;
  auto again = Store::Open(dir_.path() / "cloud.db", why);
  ASSERT_TRUE(again) << why;
  std::optional<Json> out;
  // Reads straight from the store, where no rules apply and no session is needed.
  ASSERT_TRUE(again->Read(*DataPath::Parse("open/keep"), out));
  // The file must be readable and writable for its owner alone. Masking with perms::all leaves
  // just the nine permission bits to compare.
  EXPECT_EQ(std::filesystem::status(dir_.path() / "cloud.db").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(out, Json::parse(R"({"a":"b"})"));
}

TEST(CloudStoreOpen, AStoreThatCannotBeUsedIsRefusedAndLeftUntouched) {
  engine::LogCapture log;
  testsupport::TempDir dir;
  std::string why;
  // Opening may create the file but not its folder, hence the check that "missing" still does not
  // exist.
  EXPECT_FALSE(Store::Open(dir.path() / "missing" / "cloud.db", why));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

  const auto garbage = dir.path() / "garbage.db";
  { std::ofstream(garbage, std::ios::binary) << std::string(4096, 'G'); }
  EXPECT_FALSE(Store::Open(garbage, why));
  EXPECT_EQ(ReadBytes(garbage), std::string(4096, 'G'));

  // A store from a newer server.
  const auto newer = dir.path() / "newer.db";
  {
    // The inner scope closes the store before its file is edited as raw bytes below.
    auto store = Store::Open(newer, why);
    ASSERT_TRUE(store);
  }
  {
    // Raise the schema number in the header (user_version is the 4 bytes at offset 60).
    std::fstream f(newer, std::ios::in | std::ios::out | std::ios::binary);
    // The stream is opened for both reading and writing, which keeps the existing content; opening
    // it for output alone would truncate the file.
    f.seekp(60);
    // The header stores the number with its most significant byte first, so these bytes read as 9.
    const char v[4] = {0, 0, 0, 9};
    f.write(v, 4);
  }
  // Taken after the edit, so the comparison covers only what the refused open might have changed.
  const std::string before = ReadBytes(newer);
  EXPECT_FALSE(Store::Open(newer, why));
  EXPECT_NE(why.find("newer"), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(newer), before);

  // A store whose pages were damaged.
  const auto damaged = dir.path() / "damaged.db";
  {
    auto store = Store::Open(damaged, why);
    ASSERT_TRUE(store);
    // 200 values of 200 characters are at least 40000 bytes, so the file reaches well beyond the
    // range overwritten below.
    for (int i = 0; i < 200; ++i) store->Write(*DataPath::Parse("k/" + std::to_string(i)), Json(std::string(200, 'v')));
  }
  {
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites bytes 4112 to 7111. The first 4096 bytes with the file header stay intact, so the
    // damage cannot be noticed from the header alone.
    f.seekp(4096 + 16);
    f.write(std::string(3000, '\x5a').data(), 3000);
  }
  const std::string damagedBefore = ReadBytes(damaged);
  EXPECT_FALSE(Store::Open(damaged, why));
  EXPECT_EQ(ReadBytes(damaged), damagedBefore);
}

}  // namespace
}  // namespace vantor::services::cloud
