/*
 * Converts a QVPlayer to and from an NRBF byte stream and moves that stream to and from disk.
 * Writing is positional: WritePlayerRecord has to emit the values in exactly the order
 * kPlayerMembers declares. Reading goes by name: ReadPlayerRecord hands each root member to
 * ReadMember, which picks the typed reader for it. Errors travel upwards as text, gaining the
 * member name in WrongKind and the file path in LoadPlayerData, which logs them.
 */
#include "core/PlayerRecordFile.h"

#include <array>
#include <optional>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace vantor {
namespace {
namespace fs = std::filesystem;
using engine::nrbf::BinaryType;
using engine::nrbf::MemberDef;
using engine::nrbf::PrimitiveType;
using engine::nrbf::Value;
using engine::nrbf::Writer;

// The root and the library hold ids 1 and 2, so strings and flag records count up from 3 and
// cannot collide with them.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstFreeId = 3;
constexpr std::string_view kCharactersClass = "QVPlayerCharacters";
constexpr std::string_view kStagesClass = "QVPlayerStages";

// Order and types must match the write calls in WritePlayerRecord one for one. The stream carries
// primitive values without a tag of their own, so one missing or misplaced value shifts everything
// a reader takes after it.
constexpr MemberDef kPlayerMembers[] = {
    {.name = "userID", .type = BinaryType::String},
    {.name = "lastSessionDate", .type = BinaryType::Primitive, .primitive = PrimitiveType::Int64},
    {.name = "lastDevice", .type = BinaryType::String},
    {.name = "playedTime", .type = BinaryType::Primitive, .primitive = PrimitiveType::Single},
    {.name = "username", .type = BinaryType::String},
    {.name = "crystals", .type = BinaryType::Primitive, .primitive = PrimitiveType::Single},
    {.name = "trophies", .type = BinaryType::Primitive, .primitive = PrimitiveType::Single},
    {.name = "survivalRecord", .type = BinaryType::Primitive, .primitive = PrimitiveType::Single},
    {.name = "characters", .type = BinaryType::Class, .className = kCharactersClass,
     .libraryId = kLibraryId},
    {.name = "stages", .type = BinaryType::Class, .className = kStagesClass, .libraryId = kLibraryId},
    {.name = "playingMode", .type = BinaryType::String},
};

// A string member: a new string record under the next free id, or a null record.
void WriteText(Writer& writer, const std::optional<std::string>& text, int32_t& nextId) {
  // An empty string that is present still takes an id; only an absent one becomes a null record,
  // and ReadText turns that back into an absent one.
  if (text) {
    writer.ObjectString(nextId++, *text);
  } else {
    writer.Null();
  }
}

template <class Flags>
void WriteFlags(Writer& writer, int32_t objectId, std::string_view className, const Flags& flags) {
  // The member table is built from kFlagNames, and the values below follow the same list, so
  // layout and data cannot drift apart.
  std::array<MemberDef, Flags::kFlagNames.size()> members;
  for (size_t i = 0; i < members.size(); ++i)
    members[i] = {.name = Flags::kFlagNames[i], .type = BinaryType::Primitive,
                  .primitive = PrimitiveType::Int32};
  writer.ClassWithMembersAndTypes(objectId, className, members, kLibraryId);
  // Each entry of kFlagNames must be known to Flag(), because the returned pointer is dereferenced
  // without a check.
  for (std::string_view name : Flags::kFlagNames) writer.I32(*flags.Flag(name));
}

// The record's class, with or without a namespace ("QVPlayer", "Game.QVPlayer").
bool IsPlayerClass(std::string_view name) {
  constexpr std::string_view kPlayerClass = "QVPlayer";
  // The dot test rejects longer class names that merely end the same way. In "Game.QVPlayer" (13
  // characters) index 13 - 8 - 1 = 4 is the dot; in "MyQVPlayer" index 1 is 'y', so it does not
  // match.
  return name == kPlayerClass ||
         (name.size() > kPlayerClass.size() && name.ends_with(kPlayerClass) &&
          name[name.size() - kPlayerClass.size() - 1] == '.');
}

std::string WrongKind(std::string_view member, std::string_view expected, const Value& found) {
  return std::string(member) + ": expected " + std::string(expected) + ", found " +
         std::string(found.TypeName());
}

// Null is a valid value here and clears `out`; any other kind that is not a string fails with
// `out` untouched.
bool ReadText(const Value& value, std::string_view member, std::optional<std::string>& out,
              std::string& error) {
  if (value.IsNull()) {
    out.reset();
  } else if (const std::string* text = value.AsString()) {
    out = *text;
  } else {
    error = WrongKind(member, "a string", value);
    return false;
  }
  return true;
}

// `typeName` serves only the error text and has to be kept in step with T by the caller. On a
// mismatch `out` keeps its value.
template <class T>
bool ReadNumber(const Value& value, std::string_view member, std::string_view typeName, T& out,
                std::string& error) {
  if (const T* number = value.As<T>()) {
    out = *number;
    return true;
  }
  error = WrongKind(member, typeName, value);
  return false;
}

// A null flag record reads as the empty one; flags the record does not know are ignored.
template <class Flags>
bool ReadFlags(const Value& value, std::string_view member, Flags& out, std::string& error) {
  if (value.IsNull()) return true;
  const engine::nrbf::Object* object = value.AsObject();
  if (!object) {
    error = WrongKind(member, "an object", value);
    return false;
  }
  for (size_t i = 0; i < object->MemberCount(); ++i) {
    // Points into `out`, so ReadNumber stores straight into the field. A failure is reported by
    // path, for example "characters.ren: expected an Int32, found ...".
    int* flag = out.Flag(object->MemberName(i));
    if (flag &&
        !ReadNumber(object->values[i], std::string(member) + "." + object->MemberName(i), "an Int32",
                    *flag, error))
      return false;
  }
  return true;
}

// A new record member needs a line here as well as in kPlayerMembers and WritePlayerRecord.
// Without it the value is written but skipped on reading as an unknown name, with no error.
bool ReadMember(const std::string& name, const Value& value, QVPlayer& player, std::string& error) {
  if (name == "userID") return ReadText(value, name, player.userID, error);
  if (name == "lastSessionDate")
    return ReadNumber(value, name, "an Int64", player.lastSessionDate, error);
  if (name == "lastDevice") return ReadText(value, name, player.lastDevice, error);
  if (name == "playedTime") return ReadNumber(value, name, "a Single", player.playedTime, error);
  if (name == "username") return ReadText(value, name, player.username, error);
  if (name == "crystals") return ReadNumber(value, name, "a Single", player.crystals, error);
  if (name == "trophies") return ReadNumber(value, name, "a Single", player.trophies, error);
  if (name == "survivalRecord")
    return ReadNumber(value, name, "a Single", player.survivalRecord, error);
  if (name == "characters") return ReadFlags(value, name, player.characters, error);
  if (name == "stages") return ReadFlags(value, name, player.stages, error);
  if (name == "playingMode") return ReadText(value, name, player.playingMode, error);
  return true;  // not a member of the record
}

}  // namespace

std::vector<uint8_t> WritePlayerRecord(const QVPlayer& player) {
  Writer writer;
  writer.Header(kRootId);
  writer.Library(kLibraryId, kPlayerRecordLibrary);
  writer.ClassWithMembersAndTypes(kRootId, "QVPlayer", kPlayerMembers, kLibraryId);
  // Ids go to non-null strings and referenced records in the order the members reach them.
  int32_t nextId = kFirstFreeId;
  WriteText(writer, player.userID, nextId);
  writer.I64(player.lastSessionDate);
  WriteText(writer, player.lastDevice, nextId);
  writer.F32(player.playedTime);
  WriteText(writer, player.username, nextId);
  writer.F32(player.crystals);
  writer.F32(player.trophies);
  writer.F32(player.survivalRecord);
  // Both ids are reserved before their records exist, since the root's values must be complete
  // before another record follows. With all strings present the ids run userID 3, lastDevice 4,
  // username 5, characters 6, stages 7, playingMode 8; a null username moves the later ones down
  // by one.
  const int32_t charactersId = nextId++;
  writer.Reference(charactersId);
  const int32_t stagesId = nextId++;
  writer.Reference(stagesId);
  WriteText(writer, player.playingMode, nextId);
  // These records resolve the two references above, so they must carry exactly the reserved ids
  // and come before the message end.
  WriteFlags(writer, charactersId, kCharactersClass, player.characters);
  WriteFlags(writer, stagesId, kStagesClass, player.stages);
  writer.MessageEnd();
  return writer.Take();
}

PlayerRecordReadResult ReadPlayerRecord(std::span<const uint8_t> bytes) {
  PlayerRecordReadResult result;
  engine::nrbf::ReadResult stream = engine::nrbf::ReadStream(bytes);
  if (!stream.ok) {
    result.error = stream.error;
    return result;
  }
  const engine::nrbf::Object* root = stream.root.AsObject();
  if (!root) {
    result.error = WrongKind("root", "an object", stream.root);
    return result;
  }
  // A well-formed stream some other program wrote under this name is not a player record.
  if (!IsPlayerClass(root->ClassName())) {
    result.error = "root: expected a QVPlayer record, found another class";
    return result;
  }
  // Filled on the side and moved into the result only after the last member was read, so a failure
  // half way leaves result.player at its defaults.
  QVPlayer player;
  for (size_t i = 0; i < root->MemberCount(); ++i)
    if (!ReadMember(root->MemberName(i), root->values[i], player, result.error)) return result;
  result.ok = true;
  result.player = std::move(player);
  return result;
}

bool SavePlayerData(const QVPlayer& player, const fs::path& file) {
  return engine::WriteFileAtomic(file, WritePlayerRecord(player));
}

PlayerRecordLoadResult LoadPlayerData(const fs::path& file) {
  PlayerRecordLoadResult result;
  std::optional<std::string> bytes = engine::ReadWholeFile(file);
  if (!bytes) {
    std::error_code error;
    // A failed read counts as Missing only if the file system clearly reports that the file is
    // absent. If the existence check itself fails, the file is treated as Unreadable, so an
    // inaccessible record is not mistaken for an absent one.
    if (!fs::exists(file, error) && !error) return result;  // Missing
    result.status = PlayerRecordLoadResult::Unreadable;
    result.error = "cannot read " + file.string();
  } else {
    // The span only views `bytes`, which stays alive until the parse is done.
    PlayerRecordReadResult read = ReadPlayerRecord(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (read.ok) {
      result.status = PlayerRecordLoadResult::Loaded;
      result.player = std::move(read.player);
      return result;
    }
    result.status = PlayerRecordLoadResult::Unreadable;
    result.error = file.string() + ": " + read.error;
  }
  // Only the two Unreadable paths get here; Missing and Loaded have returned above, and
  // result.player is still the default record.
  engine::Log::Error("player record unreadable, starting with an empty record: " + result.error);
  return result;
}

}  // namespace vantor
