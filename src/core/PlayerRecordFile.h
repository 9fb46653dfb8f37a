#pragma once
// The record file: one MS-NRBF stream whose root object is the QVPlayer, followed by its two
// flag records. Reading maps members by name, so streams from other writers (members in another
// order, extra members, shared strings, forward references) load as well.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/QVPlayer.h"

namespace vantor {

// The library name written into the record file; a reader accepts any name.
inline constexpr std::string_view kPlayerRecordLibrary =
    "Vantor, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The stream of `player`: header, library 2, root 1 with its 11 members, the characters and the
// stages records under the ids their references took, message end.
std::vector<uint8_t> WritePlayerRecord(const QVPlayer& player);

struct PlayerRecordReadResult {
  bool ok = false;
  QVPlayer player;    // QVPlayer() when !ok
  std::string error;  // set when !ok
};

// Members not in the record are ignored, missing ones keep their defaults, and a member of the
// wrong kind fails the read. Floats keep their bits.
PlayerRecordReadResult ReadPlayerRecord(std::span<const uint8_t> bytes);

// Writes the record file through a temporary file renamed over it; false (logged) on failure.
bool SavePlayerData(const QVPlayer& player, const std::filesystem::path& file);

struct PlayerRecordLoadResult {
  enum Status { Missing, Loaded, Unreadable };
  Status status = Missing;
  QVPlayer player;    // QVPlayer() unless Loaded
  std::string error;  // set when Unreadable
};

// Missing: no file (nothing is written). Unreadable: the file exists but cannot be read or
// parsed (logged); the caller goes on with the empty record.
PlayerRecordLoadResult LoadPlayerData(const std::filesystem::path& file);

}  // namespace vantor
