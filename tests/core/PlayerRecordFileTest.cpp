/*
 * Checks that a player record turns into one exact byte stream and back, and that saving and
 * loading it through a file keeps either the old or the new record whole. Expected streams come
 * from a small byte builder that shares no code with the writer under test, so an error in the
 * writer cannot hide in the expectation. Streams with another member order, wrong kinds or a
 * foreign root come from the low-level stream writer and go to the reader alone. The file tests
 * each work in a temporary folder of their own and add what memory cannot show: the temporary
 * file, the rename, the load status and the log.
 */
#include "core/PlayerRecordFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/nrbf/NrbfWriter.h"

namespace vantor {
namespace {
namespace fs = std::filesystem;
using engine::nrbf::BinaryType;
using engine::nrbf::MemberDef;
using engine::nrbf::PrimitiveType;
using engine::nrbf::RecordType;

// Spells out expected stream bytes by hand, independent of the stream writer.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(std::initializer_list<uint8_t> values) {
    v.insert(v.end(), values);
    return *this;
  }
  // Puts the low byte first, whatever the byte order of the machine: le(0x0102, 4) appends 02 01
  // 00 00. The signed helpers cast to unsigned before they call it, so i32(-1) gives four FF
  // bytes.
  Bytes& le(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) v.push_back(uint8_t(value >> (8 * i)));
    return *this;
  }
  Bytes& i32(int32_t value) { return le(uint32_t(value), 4); }
  Bytes& i64(int64_t value) { return le(uint64_t(value), 8); }
  Bytes& f32(float value) { return le(std::bit_cast<uint32_t>(value), 4); }
  // The length is written as a single byte, which matches the stream's prefix only below 128.
  // Longer texts need a prefix of several bytes, so tests that use them must not compare against
  // Golden.
  Bytes& str(std::string_view text) {  // every text here is shorter than 128 bytes
    v.push_back(uint8_t(text.size()));
    v.insert(v.end(), text.begin(), text.end());
    return *this;
  }
  // A null text is the lone byte 10 and carries no id; a present one is a 6, its id, then the
  // length and the bytes. The id argument is ignored for null.
  Bytes& text(const std::optional<std::string>& s, int32_t id) {
    if (!s) return u8({10});
    u8({6}).i32(id);
    return str(*s);
  }
};

// Every text is set and the numbers differ from one another, so a swapped pair of members shows up
// as a difference. The flags mix 0 and 1 for the same reason.
QVPlayer FullPlayer() {
  QVPlayer p;
  p.userID = "uid-42";
  p.lastSessionDate = 638400000000000000;
  p.lastDevice = "device-7";
  p.playedTime = 3600.5f;
  p.username = "Kiro";
  p.crystals = 1250;
  p.trophies = 37;
  p.survivalRecord = 12;
  p.characters = QVPlayerCharacters(1, 0, 1, 0, 0, 1, 0, 1);
  p.stages = QVPlayerStages(1, 1, 0, 0, 1, 0, 1);
  p.playingMode = "Tournament";
  return p;
}

// The expected stream, written out from the record layout: ids 3 up go to the non-null strings
// and the two references in member order.
std::vector<uint8_t> Golden(const QVPlayer& p) {
  Bytes b;
  // The header names object 1 as the root. Id 2 goes to the library in the next record, which is
  // why the ids handed out further down start at 3.
  b.u8({0}).i32(1).i32(-1).i32(1).i32(0);
  b.u8({12}).i32(2).str("Vantor, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  b.u8({5}).i32(1).str("QVPlayer").i32(11);
  for (const char* name : {"userID", "lastSessionDate", "lastDevice", "playedTime", "username",
                           "crystals", "trophies", "survivalRecord", "characters", "stages",
                           "playingMode"})
    b.str(name);
  // One kind per member, in the order of the names above: 1 for a text, 0 for a plain number, 4
  // for a nested class. A member added to the record needs an entry here, at its own position, and
  // a higher member count.
  b.u8({1, 0, 1, 0, 1, 0, 0, 0, 4, 4, 1});
  // Details follow only for the members that need them, again in order: 9 for the 64-bit date, 11
  // for each of the four floats, then class name and library id for the two flag records. Texts
  // add nothing.
  b.u8({9, 11, 11, 11, 11}).str("QVPlayerCharacters").i32(2).str("QVPlayerStages").i32(2);
  b.i32(2);
  int32_t id = 3;
  // Takes a new id only when the text is present, so a null leaves no gap in the numbering. It
  // must be called once per text and in member order, since each call moves the counter.
  auto next = [&](const std::optional<std::string>& s) { return s ? id++ : 0; };
  b.text(p.userID, next(p.userID)).i64(p.lastSessionDate);
  b.text(p.lastDevice, next(p.lastDevice)).f32(p.playedTime);
  b.text(p.username, next(p.username)).f32(p.crystals).f32(p.trophies).f32(p.survivalRecord);
  // Both ids are taken here, between username and playingMode, although the flag records
  // themselves are written after the root. With all texts set, characters gets 6, stages 7 and
  // playingMode 8.
  const int32_t characters = id++, stages = id++;
  b.u8({9}).i32(characters).u8({9}).i32(stages);
  b.text(p.playingMode, next(p.playingMode));

  // The root holds only references, so the two flag records follow it in full under the ids
  // reserved above, characters first.
  b.u8({5}).i32(characters).str("QVPlayerCharacters").i32(8);
  for (auto name : QVPlayerCharacters::kFlagNames) b.str(name);
  b.u8({0, 0, 0, 0, 0, 0, 0, 0}).u8({8, 8, 8, 8, 8, 8, 8, 8}).i32(2);
  const QVPlayerCharacters& c = p.characters;
  // The values must stand in the same order as kFlagNames, because the stream ties a value to its
  // name by position alone.
  for (int flag : {c.aura, c.eliot, c.ren, c.rina, c.dante, c.agata, c.raven, c.maya}) b.i32(flag);

  b.u8({5}).i32(stages).str("QVPlayerStages").i32(7);
  for (auto name : QVPlayerStages::kFlagNames) b.str(name);
  b.u8({0, 0, 0, 0, 0, 0, 0}).u8({8, 8, 8, 8, 8, 8, 8}).i32(2);
  const QVPlayerStages& s = p.stages;
  for (int flag : {s.stage1, s.stage2, s.stage3, s.stage4, s.stage5, s.stage6, s.stage7}) b.i32(flag);
  b.u8({11});
  return b.v;
}

// The three cases move the id of the characters record: three texts before it give 6, none gives
// 3, and a null userID gives 5. The null playingMode comes after the references and so does not
// change that number.
TEST(PlayerRecordFileTest, WritesTheExactLayoutAndReadsItBack) {
  QVPlayer someNull = FullPlayer();
  someNull.userID.reset();
  someNull.playingMode.reset();
  struct Case {
    const char* name;
    QVPlayer player;
    int32_t charactersId;
  };
  for (const Case& c : {Case{"all strings", FullPlayer(), 6}, Case{"all null", QVPlayer(), 3},
                        Case{"first and last null", someNull, 5}}) {
    const std::vector<uint8_t> golden = Golden(c.player);
    EXPECT_EQ(WritePlayerRecord(c.player), golden) << c.name;
    // Spot check of the id rule itself, beside the hand-built bytes.
    Bytes reference;
    // A 9 and an id make a reference. The pair is searched for as one run, which also proves that
    // the two references are neighbours with consecutive ids.
    reference.u8({9}).i32(c.charactersId).u8({9}).i32(c.charactersId + 1);
    EXPECT_NE(std::search(golden.begin(), golden.end(), reference.v.begin(), reference.v.end()),
              golden.end())
        << c.name;

    // The reader gets the hand-built bytes and not the writer's output, so a mistake shared by
    // writer and reader cannot cancel out.
    const PlayerRecordReadResult read = ReadPlayerRecord(golden);
    ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
    EXPECT_EQ(read.player, c.player) << c.name;
  }
  // Pins the default record as null texts and zeros. Other tests compare with QVPlayer() to mean
  // an empty record and depend on this.
  EXPECT_EQ(QVPlayer(), (QVPlayer{std::nullopt, 0, std::nullopt, 0, std::nullopt, 0, 0, 0,
                                  QVPlayerCharacters(0, 0, 0, 0, 0, 0, 0, 0),
                                  QVPlayerStages(0, 0, 0, 0, 0, 0, 0), std::nullopt}));
}

TEST(PlayerRecordFileTest, FloatsAndLongValuesSurviveBitForBit) {
  const std::vector<uint32_t> patterns = {
      0x7FC12345,  // quiet NaN with a payload
      0x7F800001,  // signalling NaN
      0xFFC00000,  // negative NaN
      0x80000000,  // -0
      0x00000001,  // smallest denormal
      0x807FFFFF,  // largest negative denormal
      0x7F7FFFFF,  // largest finite
      0x7F800000,  // infinity
      0x4B800001,  // 16777218, not exact in fewer bits
  };
  for (uint32_t bits : patterns) {
    QVPlayer p = FullPlayer();
    p.playedTime = std::bit_cast<float>(bits);
    // Flipping the top bit changes only the sign, so each pattern is tried with both signs:
    // 0x7F800000, infinity, becomes 0xFF800000, minus infinity.
    p.crystals = std::bit_cast<float>(bits ^ 0x80000000u);
    p.trophies = std::bit_cast<float>(bits);
    p.survivalRecord = std::bit_cast<float>(bits ^ 0x80000000u);
    // Starts one above the smallest 64-bit value and adds the pattern, which gives large negative
    // dates that use both halves of the number and cannot overflow.
    p.lastSessionDate = int64_t(0x8000000000000001ull) + bits;
    const std::vector<uint8_t> bytes = WritePlayerRecord(p);
    EXPECT_EQ(bytes, Golden(p)) << std::hex << bits;
    const PlayerRecordReadResult read = ReadPlayerRecord(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    // Compared as integers because a NaN never equals itself as a float, and -0 would pass for 0.
    // The whole-record comparison of the other tests would fail here for the NaN patterns.
    EXPECT_EQ(std::bit_cast<uint32_t>(read.player.playedTime), bits);
    EXPECT_EQ(std::bit_cast<uint32_t>(read.player.crystals), bits ^ 0x80000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(read.player.trophies), bits);
    EXPECT_EQ(std::bit_cast<uint32_t>(read.player.survivalRecord), bits ^ 0x80000000u);
    EXPECT_EQ(read.player.lastSessionDate, p.lastSessionDate);
  }
  // Text is bytes: long and non-ASCII names come back unchanged.
  QVPlayer p;
  // 300 letters plus a two-byte and a four-byte character make 306 bytes, more than a one-byte
  // length can hold. The check is therefore a round trip and not a comparison with Golden.
  p.username = std::string(300, 'n') + "\xC3\xA9\xF0\x9F\x8E\xAE";
  const PlayerRecordReadResult read = ReadPlayerRecord(WritePlayerRecord(p));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.player.username, p.username);
}

// Streams as another writer may lay them out, built with the low-level stream writer.
class OtherLayoutTest : public ::testing::Test {
 protected:
  engine::nrbf::Writer w;
  // Puts the header and library 2 in front of what a test adds. The class members below name that
  // library id. A test that replaces the writer to start a new stream must call this again, or
  // begin with a header of its own.
  void SetUp() override {
    w.Header(1);
    w.Library(2, "Some.Other.Library, Version=1.2.3.4");
  }
  PlayerRecordReadResult Read() { return ReadPlayerRecord(w.bytes()); }
};

MemberDef Int32Member(std::string_view name) {
  return {.name = name, .type = BinaryType::Primitive, .primitive = PrimitiveType::Int32};
}
MemberDef SingleMember(std::string_view name) {
  return {.name = name, .type = BinaryType::Primitive, .primitive = PrimitiveType::Single};
}
MemberDef StringMember(std::string_view name) { return {.name = name, .type = BinaryType::String}; }
MemberDef ClassMember(std::string_view name, std::string_view className) {
  return {.name = name, .type = BinaryType::Class, .className = className, .libraryId = 2};
}

// Covers what the project's own writer does not produce: another member order, a namespace before
// the class name, unknown members, nested records inline, one text shared by two members and flags
// left out.
TEST_F(OtherLayoutTest, MapsMembersByNameAndSkipsUnknownOnes) {
  const MemberDef root[] = {ClassMember("stages", "QVPlayerStages"),
                             StringMember("username"),
                             Int32Member("extraCounter"),
                             ClassMember("extraObject", "Unknown"),
                             SingleMember("crystals"),
                             StringMember("userID"),
                             ClassMember("characters", "QVPlayerCharacters")};
  w.ClassWithMembersAndTypes(1, "Game.QVPlayer", root, 2);
  // Id 9 is not defined yet at this point; its record comes only after the root is complete. A
  // reader that resolves references at once would fail here.
  w.Reference(9);                // stages: forward reference
  w.ObjectString(3, "shared");   // username
  w.I32(77);                     // extraCounter: ignored
  const MemberDef unknown[] = {StringMember("note"), Int32Member("x")};
  // An ignored object still has to be read to its end, with its own text and number. If the reader
  // left any of it behind, the crystals value after it would be taken from the wrong bytes.
  w.ClassWithMembersAndTypes(4, "Unknown", unknown, 2);  // extraObject, inline and ignored
  w.ObjectString(5, "ignored");
  w.I32(1);
  w.F32(5);     // crystals
  w.Reference(3);  // userID: the same string as username
  // characters inline, with a flag this record does not know and two flags missing
  const MemberDef flags[] = {Int32Member("maya"), Int32Member("newFighter"), Int32Member("aura"),
                              Int32Member("eliot"), Int32Member("ren"), Int32Member("rina"),
                              Int32Member("dante")};
  w.ClassWithMembersAndTypes(6, "QVPlayerCharacters", flags, 2);
  // The values go to the names by position: maya 1, newFighter 99, aura 1, eliot 0, ren 1, rina 1,
  // dante 0. The 99 is dropped, and agata and raven, which are not in the stream, stay 0.
  for (int32_t v : {1, 99, 1, 0, 1, 1, 0}) w.I32(v);
  const MemberDef stageFlags[] = {Int32Member("stage7"), Int32Member("stage2")};
  w.ClassWithMembersAndTypes(9, "QVPlayerStages", stageFlags, 2);
  w.I32(1);
  w.I32(1);
  w.MessageEnd();

  const PlayerRecordReadResult read = Read();
  ASSERT_TRUE(read.ok) << read.error;
  QVPlayer expected;
  expected.username = "shared";
  expected.userID = "shared";
  expected.crystals = 5;
  expected.characters = QVPlayerCharacters(1, 0, 1, 1, 0, 0, 0, 1);
  expected.stages = QVPlayerStages(0, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(read.player, expected);
}

// Each stream has a root with a single member. Absent members are no error, as the test above
// shows, so the refusal can come only from that member's kind. The error text must match exactly
// and names the member, the kind wanted and the kind found.
TEST_F(OtherLayoutTest, RefusesMembersOfTheWrongKind) {
  struct Case {
    const char* name;
    MemberDef member;
    void (*value)(engine::nrbf::Writer&);
    const char* error;
  };
  const Case cases[] = {
      {"float member as double",
       {.name = "playedTime", .type = BinaryType::Primitive, .primitive = PrimitiveType::Double},
       [](engine::nrbf::Writer& w) { w.F64(1); }, "playedTime: expected a Single, found Double"},
      {"date as Int32", Int32Member("lastSessionDate"), [](engine::nrbf::Writer& w) { w.I32(1); },
       "lastSessionDate: expected an Int64, found Int32"},
      {"string member holding a number", {.name = "userID", .type = BinaryType::Object},
       [](engine::nrbf::Writer& w) {
         // A member declared as Object can hold anything, so the kind is known only from the
         // value, here a number that carries its own type. The check cannot rest on the declared
         // kind alone.
         w.Record(RecordType::MemberPrimitiveTyped);
         w.U8(uint8_t(PrimitiveType::Int32));
         w.I32(5);
       },
       "userID: expected a string, found Int32"},
      {"null where a number is due", {.name = "crystals", .type = BinaryType::Object},
       [](engine::nrbf::Writer& w) { w.Null(); }, "crystals: expected a Single, found null"},
      {"flag record as a string", StringMember("characters"),
       [](engine::nrbf::Writer& w) { w.ObjectString(3, "x"); },
       "characters: expected an object, found string"},
      {"flag as a float", ClassMember("stages", "QVPlayerStages"),
       [](engine::nrbf::Writer& w) {
         // The fault lies one level down, and the error has to give the whole path, stages.stage3,
         // and not just the flag's name.
         const MemberDef flags[] = {SingleMember("stage3")};
         w.ClassWithMembersAndTypes(3, "QVPlayerStages", flags, 2);
         w.F32(1);
       },
       "stages.stage3: expected an Int32, found Single"},
  };
  for (const Case& c : cases) {
    // The writer still holds the previous case's stream, so each round starts from an empty one
    // with a fresh header and library.
    w = engine::nrbf::Writer();
    SetUp();
    w.ClassWithMembersAndTypes(1, "QVPlayer", std::span(&c.member, 1), 2);
    c.value(w);
    w.MessageEnd();
    const PlayerRecordReadResult read = Read();
    EXPECT_FALSE(read.ok) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
    // A refused stream yields an empty record, never one filled up to the point of failure.
    EXPECT_EQ(read.player, QVPlayer()) << c.name;
  }

  w = engine::nrbf::Writer();
  // The header points to object 3, which is a text. SetUp is not used here because it would name
  // object 1 as the root.
  w.Header(3);
  w.ObjectString(3, "not a record");
  w.MessageEnd();
  EXPECT_EQ(Read().error, "root: expected an object, found string");
}

// A well-formed stream whose root is of another class (another program's file under the same
// name) is refused, however its members look; the record class may carry a namespace.
TEST_F(OtherLayoutTest, RefusesARootOfAnotherClass) {
  const struct {
    const char* className;
    bool ok;
  } cases[] = {{"QVPlayer", true},          {"Game.QVPlayer", true},   {"Other.Program.Settings", false},
               {"NotQVPlayer", false},      {"QVPlayerStages", false}, {".QVPlayer.Old", false}};
  const MemberDef members[] = {StringMember("username"), SingleMember("crystals")};
  for (const auto& c : cases) {
    w = engine::nrbf::Writer();
    SetUp();
    w.ClassWithMembersAndTypes(1, c.className, members, 2);
    w.ObjectString(3, "Kiro");
    w.F32(40);
    w.MessageEnd();
    const PlayerRecordReadResult read = Read();
    EXPECT_EQ(read.ok, c.ok) << c.className << ": " << read.error;
    if (c.ok) {
      EXPECT_EQ(read.player.username, "Kiro") << c.className;
    } else {
      EXPECT_EQ(read.error, "root: expected a QVPlayer record, found another class") << c.className;
      EXPECT_EQ(read.player, QVPlayer()) << c.className;
    }
  }
}

// Each shorter prefix must fail, from no bytes at all up to the stream that lacks only its closing
// byte. Accepting that last one would let a file that was cut short pass as complete.
TEST(PlayerRecordFileTest, RefusesEveryTruncationAndSurvivesCorruption) {
  const std::vector<uint8_t> full = WritePlayerRecord(FullPlayer());
  for (size_t size = 0; size < full.size(); ++size) {
    const PlayerRecordReadResult read = ReadPlayerRecord(std::span(full.data(), size));
    EXPECT_FALSE(read.ok) << size;
    EXPECT_FALSE(read.error.empty()) << size;
  }
  for (size_t i = 0; i < full.size(); ++i) {
    std::vector<uint8_t> bytes = full;
    // Inverts one byte at a time. The result may still be a valid stream, for example with another
    // number in it, so success is allowed; what counts is that the reader returns, and that a
    // refusal gives a reason.
    bytes[i] ^= 0xFF;
    const PlayerRecordReadResult read = ReadPlayerRecord(bytes);
    if (!read.ok) {
      EXPECT_FALSE(read.error.empty()) << i;
    }
  }
}

class PlayerRecordFileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart, and the counter keeps the tests of one
    // process apart, so no test finds files of another.
    dir_ = fs::temp_directory_path() /
           ("vantor-player-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    file_ = dir_ / "player.save";
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that has passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Replaces whatever the file held. The stream is a temporary that closes at the end of the
  // statement, so the bytes can be read back as soon as this returns.
  static void WriteRaw(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  fs::path dir_;
  fs::path file_;
};

// A missing file is the normal first start and not an error: it has its own status, no error text
// and no log line. The load must not create the file either, so the folder stays empty.
TEST_F(PlayerRecordFileIoTest, MissingFileGivesAnEmptyRecordAndWritesNothing) {
  engine::LogCapture log;
  const PlayerRecordLoadResult load = LoadPlayerData(file_);
  EXPECT_EQ(load.status, PlayerRecordLoadResult::Missing);
  EXPECT_EQ(load.player, QVPlayer());
  EXPECT_TRUE(load.error.empty());
  EXPECT_TRUE(log.entries().empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PlayerRecordFileIoTest, SaveThenLoadGivesTheSameRecord) {
  QVPlayer first = FullPlayer();
  ASSERT_TRUE(SavePlayerData(first, file_));
  QVPlayer second = first;
  second.crystals = 99;
  second.username.reset();
  ASSERT_TRUE(SavePlayerData(second, file_));  // replaces the old file
  const PlayerRecordLoadResult load = LoadPlayerData(file_);
  EXPECT_EQ(load.status, PlayerRecordLoadResult::Loaded);
  EXPECT_EQ(load.player, second);
  // The temporary file has taken the record's name by the end of a save, so it must not be left
  // beside it.
  EXPECT_FALSE(fs::exists(dir_ / "player.save.tmp"));
}

// A save gives the name to a new file and never writes into the old one: a second name held on
// the old file still reads the old record whole, so no moment of the save leaves a mix on disk.
TEST_F(PlayerRecordFileIoTest, ASaveNeverWritesIntoTheOldFile) {
  QVPlayer old = FullPlayer();
  old.username = std::string(300, 'o');  // longer than the new record: an overlay would show
  ASSERT_TRUE(SavePlayerData(old, file_));
  const fs::path held = dir_ / "held";
  // Both names share one file now, with a link count of 2. The save moves file_ to a new file, so
  // the count on held falls to 1; writing in place would leave it at 2 and change what held reads.
  fs::create_hard_link(file_, held);

  QVPlayer next = FullPlayer();
  next.crystals = 7;
  ASSERT_TRUE(SavePlayerData(next, file_));
  EXPECT_EQ(LoadPlayerData(file_).player, next);
  EXPECT_EQ(LoadPlayerData(held).player, old);
  EXPECT_EQ(fs::hard_link_count(held), 1u) << "the record file is a new file, not the old one";
}

TEST_F(PlayerRecordFileIoTest, AnInterruptedSaveLeavesTheOldRecord) {
  ASSERT_TRUE(SavePlayerData(FullPlayer(), file_));
  // A save that stopped before its rename: half a new record in the temporary file.
  std::vector<uint8_t> half = WritePlayerRecord(QVPlayer());
  half.resize(half.size() / 2);
  // Uses the same temporary name as a real save, so it stands in the way of the next one. The load
  // below must look only at the record file and ignore this one.
  WriteRaw(dir_ / "player.save.tmp", half);

  PlayerRecordLoadResult load = LoadPlayerData(file_);
  EXPECT_EQ(load.status, PlayerRecordLoadResult::Loaded);
  EXPECT_EQ(load.player, FullPlayer());

  // The next save goes through the stale temporary file.
  QVPlayer next = FullPlayer();
  next.trophies = 38;
  ASSERT_TRUE(SavePlayerData(next, file_));
  EXPECT_EQ(LoadPlayerData(file_).player, next);
}

// A name whose byte count sits on a boundary of the length prefix's seven-bit groups: the record
// holds the prefix as the format lays it out, and a save reads back whole on the next start.
TEST_F(PlayerRecordFileIoTest, TextsAtTheLengthPrefixBoundariesSurviveASaveAndTheNextStart) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint8_t> prefix;
  };
  std::string accented;  // 64 two-byte letters: the prefix counts bytes, not letters
  // Each round adds two bytes, which gives 128 bytes from 64 letters. A prefix that counted
  // letters would be the single byte 0x40.
  for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";
  // The prefix takes seven bits at a time, lowest first, and sets the top bit while more follow.
  // For 129 the low seven bits are 1, stored as 0x81, and the rest is 0x01; 16384 has two empty
  // groups and then a 1, hence three bytes.
  const Case cases[] = {
      {"127 bytes", std::string(127, 'n'), {0x7F}},
      {"128 bytes", std::string(128, 'n'), {0x80, 0x01}},
      {"128 bytes in 64 letters", accented, {0x80, 0x01}},
      {"129 bytes", std::string(129, 'n'), {0x81, 0x01}},
      {"16383 bytes", std::string(16383, 'n'), {0xFF, 0x7F}},
      {"16384 bytes", std::string(16384, 'n'), {0x80, 0x80, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVPlayer player = FullPlayer();
    player.username = c.text;
    // One byte longer than the username, so a single case can cover both sides of a boundary: 127
    // and 128, or 16383 and 16384.
    player.playingMode = c.text + "!";  // the last text: nothing after it but the flag records

    // The username's string record: its id (the third text, 5), the prefix, the bytes.
    Bytes expected;
    expected.u8({6}).i32(5);
    expected.v.insert(expected.v.end(), c.prefix.begin(), c.prefix.end());
    expected.v.insert(expected.v.end(), c.text.begin(), c.text.end());
    const std::vector<uint8_t> bytes = WritePlayerRecord(player);
    // The id 5 ties the match to the username; playingMode starts with the same text but is
    // written under id 8.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.v.begin(), expected.v.end()), bytes.end());

    ASSERT_TRUE(SavePlayerData(player, file_));
    const PlayerRecordLoadResult load = LoadPlayerData(file_);
    EXPECT_EQ(load.status, PlayerRecordLoadResult::Loaded) << load.error;
    EXPECT_EQ(load.player, player);
  }
}

// A file that exists but cannot be used must be told apart from a missing one: the status is
// Unreadable, the record is empty, and exactly one error goes to the log. The error is matched by
// a fragment only.
TEST_F(PlayerRecordFileIoTest, UnreadableFilesGiveAnEmptyRecordAndALogLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* error;
  };
  const std::vector<uint8_t> valid = WritePlayerRecord(FullPlayer());
  const Case cases[] = {
      {"empty file", [](const fs::path& f) { WriteRaw(f, {}); }, "truncated record type"},
      {"cut short",
       [&](const fs::path& f) { WriteRaw(f, std::vector<uint8_t>(valid.begin(), valid.end() - 1)); },
       "without a message end"},
      {"text file", [](const fs::path& f) { WriteRaw(f, {'{', '}', '\n'}); },
       "does not start with a serialization header"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "cannot read"},
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    // The last round may have left a file or, after the folder case, a directory under this name;
    // remove_all clears either, and a name that does not exist is no error.
    fs::remove_all(file_, ignored);
    c.make(file_);
    // Created anew in each round and after the file is made, so the count of 1 below belongs to
    // this load alone.
    engine::LogCapture log;
    const PlayerRecordLoadResult load = LoadPlayerData(file_);
    EXPECT_EQ(load.status, PlayerRecordLoadResult::Unreadable) << c.name;
    EXPECT_EQ(load.player, QVPlayer()) << c.name;
    EXPECT_NE(load.error.find(c.error), std::string::npos) << c.name << ": " << load.error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "player record unreadable"), 1u) << c.name;
  }
}

// A save does not create the parent folder. It reports the failure through its return value and
// the log and does not throw.
TEST_F(PlayerRecordFileIoTest, SaveIntoAMissingFolderFails) {
  engine::LogCapture log;
  EXPECT_FALSE(SavePlayerData(FullPlayer(), dir_ / "absent" / "player.save"));
  EXPECT_FALSE(log.entries().empty());
}

}  // namespace
}  // namespace vantor
