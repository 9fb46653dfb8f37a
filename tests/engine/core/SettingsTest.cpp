/*
 * Checks the static Settings store through its public calls and through the bytes it leaves on
 * disk. The store is shared by the whole process, so the fixture puts an empty in-memory one in
 * place around each test and hands out a private folder. Tests either change values and reopen the
 * file, or plant raw bytes and open those, while a LogCapture counts what gets reported. Nothing
 * reaches file_ until a test opens it, because the setters write to whichever store was opened
 * last.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test runs going on at the same time, and the counter separates
    // tests within one process. The third test of process 812 gets "vantor-settings-812-2".
    dir_ = fs::temp_directory_path() /
           ("vantor-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    file_ = dir_ / "settings.json";
    Settings::OpenInMemory();
  }
  void TearDown() override {
    // Lets go of the test's file before its folder is removed, so a later change in this process
    // is not written to a path that is gone.
    Settings::OpenInMemory();
    // The error_code overload does not throw, so a failed cleanup cannot fail a test that passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller opens it. Binary mode keeps them exactly as given.
  void WriteRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string ReadRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  fs::path file_;
};

// Getters do not convert: each answers only for its own stored type and otherwise returns the
// caller's default. Even 4.f, a whole number, gives 7 from GetInt.
TEST_F(SettingsTest, TypedGetsGiveTheDefaultForMissingKeysAndOtherTypes) {
  struct Case {
    const char* name;
    std::function<void()> set;  // stores "k" (or not)
    bool has;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // Defaults used below: 7, 1.5f, "dflt".
  const std::vector<Case> cases = {
      {"missing", [] {}, false, 7, 1.5f, "dflt"},
      {"int", [] { Settings::SetInt("k", -3); }, true, -3, 1.5f, "dflt"},
      {"float", [] { Settings::SetFloat("k", 2.25f); }, true, 7, 2.25f, "dflt"},
      {"integral float", [] { Settings::SetFloat("k", 4.f); }, true, 7, 4.f, "dflt"},
      {"string", [] { Settings::SetString("k", "x"); }, true, 7, 1.5f, "x"},
      {"empty string", [] { Settings::SetString("k", ""); }, true, 7, 1.5f, ""},
      {"numeric string", [] { Settings::SetString("k", "12"); }, true, 7, 1.5f, "12"},
      {"type replaced", [] { Settings::SetInt("k", 1); Settings::SetString("k", "s"); }, true, 7,
       1.5f, "s"},
      {"deleted", [] { Settings::SetInt("k", 1); Settings::DeleteKey("k"); }, false, 7, 1.5f,
       "dflt"},
      {"all deleted", [] { Settings::SetInt("k", 1); Settings::DeleteAll(); }, false, 7, 1.5f,
       "dflt"},
      {"NaN refused", [] { Settings::SetFloat("k", std::nanf("")); }, false, 7, 1.5f, "dflt"},
      {"old value kept, infinity refused",
       [] {
         // The refused second write must leave the first value in place, so the key still reads
         // 0.5.
         Settings::SetFloat("k", 0.5f);
         Settings::SetFloat("k", std::numeric_limits<float>::infinity());
       },
       true, 7, 0.5f, "dflt"},
      {"bad UTF-8 string refused", [] { Settings::SetString("k", "\xff\xfe"); }, false, 7, 1.5f,
       "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row uses the same key, so the store has to be emptied between rows.
    Settings::OpenInMemory();
    LogCapture log;
    c.set();
    // The row's name sets the expected log count: exactly one entry if it ends in "refused",
    // otherwise none. Renaming a row can therefore change what is checked.
    EXPECT_EQ(log.entries().size(), std::string(c.name).ends_with("refused") ? 1u : 0u);
    EXPECT_EQ(Settings::HasKey("k"), c.has);
    EXPECT_EQ(Settings::GetInt("k", 7), c.asInt);
    EXPECT_EQ(Settings::GetFloat("k", 1.5f), c.asFloat);
    EXPECT_EQ(Settings::GetString("k", "dflt"), c.asString);
  }
  EXPECT_EQ(Settings::GetInt("none"), 0);
  EXPECT_EQ(Settings::GetFloat("none"), 0.f);
  EXPECT_EQ(Settings::GetString("none"), "");
}

TEST_F(SettingsTest, ValuesSurviveReopeningBitExact) {
  // Values that a careless text form would lose: -0.f differs from 0 only in its sign bit,
  // FLT_TRUE_MIN is the smallest subnormal, and 16777217 has no exact float and is stored as
  // 16777216.
  const std::vector<float> floats = {0.1f,         -0.f,          FLT_MIN, FLT_MAX, -FLT_MAX,
                                     FLT_TRUE_MIN, 3.14159274f,   1e-30f,  16777217.f, 1.f / 3.f};
  Settings::Open(file_);
  Settings::SetInt("min", INT_MIN);
  Settings::SetInt("max", INT_MAX);
  for (size_t i = 0; i < floats.size(); ++i) Settings::SetFloat("f" + std::to_string(i), floats[i]);
  const std::string text = "quote \" backslash \\ newline \n tab \t nul-free ünïcødé ✓";
  Settings::SetString("text", text);
  Settings::SetString("key with spaces/and:colons", "v");
  Settings::SetInt("gone", 1);
  Settings::DeleteKey("gone");
  // No Save(): every change is already on disk.

  Settings::OpenInMemory();
  // Shows that memory is empty, so the values read below can only come from the file.
  ASSERT_FALSE(Settings::HasKey("min"));
  LogCapture log;
  Settings::Open(file_);
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(Settings::GetInt("min"), INT_MIN);
  EXPECT_EQ(Settings::GetInt("max"), INT_MAX);
  EXPECT_EQ(Settings::GetFloat("max", -1.f), -1.f) << "an int stays an int";
  for (size_t i = 0; i < floats.size(); ++i) {
    const std::string key = "f" + std::to_string(i);
    // Compares bit patterns because == treats -0.f and 0.f as equal and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(Settings::GetFloat(key)), std::bit_cast<uint32_t>(floats[i]))
        << key;
    EXPECT_EQ(Settings::GetInt(key, 99), 99) << "a float stays a float";
  }
  EXPECT_EQ(Settings::GetString("text"), text);
  EXPECT_EQ(Settings::GetString("key with spaces/and:colons"), "v");
  EXPECT_FALSE(Settings::HasKey("gone"));

  // Emptying the store is also written at once. The file stays, now without entries, and no
  // temporary file is left beside it.
  Settings::DeleteAll();
  Settings::Open(file_);
  EXPECT_FALSE(Settings::HasKey("min"));
  EXPECT_TRUE(fs::exists(file_));
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
}

// A change gives the name to a new file and never writes into the old one: a second name held on
// the old file still has its old bytes, so no moment of the rewrite leaves a mix on disk.
TEST_F(SettingsTest, AChangeNeverWritesIntoTheOldFile) {
  Settings::Open(file_);
  Settings::SetString("long", std::string(300, 'o'));  // the old file is the longer one
  const std::string old = ReadRaw(file_);
  const fs::path held = dir_ / "held";
  // A hard link is a second name for the same file. Writing in place would show through it, while
  // putting a new file under the old name leaves it alone.
  fs::create_hard_link(file_, held);

  Settings::DeleteKey("long");
  Settings::SetInt("a", 1);
  EXPECT_EQ(ReadRaw(held), old);
  EXPECT_EQ(fs::hard_link_count(held), 1u) << "the settings file is a new file, not the old one";
  Settings::Open(file_);
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_FALSE(Settings::HasKey("long"));
}

// A missing file is a normal start and logs nothing. Opening alone does not create it.
TEST_F(SettingsTest, MissingFileStartsEmptyAndIsCreatedByTheFirstChange) {
  LogCapture log;
  Settings::Open(file_);
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(Settings::File(), file_);
  EXPECT_FALSE(fs::exists(file_));
  Settings::SetInt("a", 1);
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "{\"a\": {\"int\": 1"},
      {"empty", ""},
      {"array", "[{\"a\": {\"int\": 1}}]"},
      {"number", "42"},
      {"bad UTF-8", "{\"a\": {\"string\": \"\xff\"}}"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    Settings::SetInt("stale", 1);  // what was open before must not leak in
    // Has to follow the SetInt above: from the second round on the store is tied to file_, and
    // that change would replace the corrupt bytes.
    WriteRaw(file_, cases[i].second);
    LogCapture log;
    Settings::Open(file_);
    EXPECT_GE(log.Count(LogLevel::Error, file_.string()), 1u);
    EXPECT_FALSE(Settings::HasKey("stale"));
    EXPECT_FALSE(Settings::HasKey("a"));
    // Each corrupt file gets its own name; none is overwritten.
    const fs::path aside = dir_ / ("settings.json.corrupt-" + std::to_string(i + 1));
    EXPECT_EQ(ReadRaw(aside), cases[i].second);
    EXPECT_FALSE(fs::exists(file_));
  }
  // The store stays tied to the path after setting a corrupt file aside, so the next change
  // creates a new file there.
  Settings::SetInt("fresh", 5);
  Settings::Open(file_);
  EXPECT_EQ(Settings::GetInt("fresh"), 5);
}

TEST_F(SettingsTest, BadEntriesAreDroppedAndTheRestKept) {
  // A valid entry is an object with exactly one member, named after its type. Four of the 18
  // entries qualify. The range cases lie just outside: -2147483649 is one below INT_MIN, and 1e300
  // fits a double but not a float.
  WriteRaw(file_, R"({
    "good int": {"int": 5},
    "good float": {"float": 0.5},
    "integer as float": {"float": 3},
    "good string": {"string": "ok"},
    "bare value": 5,
    "array": [1, 2],
    "null": null,
    "int as string": {"int": "5"},
    "int with fraction": {"int": 1.5},
    "int too big": {"int": 5000000000},
    "int too small": {"int": -2147483649},
    "float overflows": {"float": 1e300},
    "float null": {"float": null},
    "string number": {"string": 3},
    "nested": {"string": {"string": "x"}},
    "two types": {"int": 1, "float": 2.0},
    "unknown type": {"bool": true},
    "empty": {}
  })");
  LogCapture log;
  Settings::Open(file_);
  EXPECT_EQ(Settings::GetInt("good int"), 5);
  EXPECT_EQ(Settings::GetFloat("good float"), 0.5f);
  EXPECT_EQ(Settings::GetFloat("integer as float"), 3.f);
  EXPECT_EQ(Settings::GetString("good string"), "ok");
  for (const char* dropped :
       {"bare value", "array", "null", "int as string", "int with fraction", "int too big",
        "int too small", "float overflows", "float null", "string number", "nested", "two types",
        "unknown type", "empty"}) {
    EXPECT_FALSE(Settings::HasKey(dropped)) << dropped;
    // The quotes are part of the search text, so "null" does not also match the warning for "float
    // null".
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"" + std::string(dropped) + "\""), 1u) << dropped;
  }
  // One warning for each dropped entry and nothing else, so the kept ones are silent.
  EXPECT_EQ(log.entries().size(), 14u);
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.corrupt-1")) << "the file itself is sound";
}

TEST_F(SettingsTest, UnreadableFileIsNotOverwritten) {
  fs::create_directory(file_);  // exists, but cannot be read as a file
  LogCapture log;
  Settings::Open(file_);
  EXPECT_GE(log.Count(LogLevel::Error, file_.string()), 1u);
  // Unlike a corrupt file, an unreadable one is not moved aside. The store drops the path instead,
  // which File() shows by being empty, and changes no longer go to disk.
  Settings::SetInt("a", 1);  // kept in memory only
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_TRUE(Settings::File().empty());
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(SettingsTest, FailedWriteKeepsTheValueInMemoryAndLogs) {
  Settings::Open(dir_ / "missing folder" / "settings.json");
  LogCapture log;
  Settings::SetInt("a", 1);
  EXPECT_EQ(Settings::GetInt("a"), 1);
  // Counted before Save() below, so this one error belongs to SetInt alone. Opening the missing
  // path came before the capture.
  EXPECT_EQ(log.Count(LogLevel::Error, "missing folder"), 1u);
  EXPECT_FALSE(Settings::Save());
}

TEST_F(SettingsTest, OpenDefaultUsesTheDataFolder) {
  // Must come before OpenDefault, which takes its path from here. The "data" folder does not exist
  // yet, and the first change must still end up in it.
  DataFolder::SetPath(dir_ / "data");
  Settings::OpenDefault();
  Settings::SetString("a", "b");
  EXPECT_EQ(Settings::File(), dir_ / "data" / "settings.json");
  EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.json"));
  // The folder setting is static and outlasts this test; left as it was, it would name a directory
  // that TearDown deletes.
  DataFolder::SetPath({});
}

}  // namespace
}  // namespace engine
