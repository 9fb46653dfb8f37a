#pragma once
// The player record as the cloud keeps it under "users"/<account id>: JSON with the record's
// members in their order, unset strings written as "", and the presence rules on its stamps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/QVPlayer.h"
#include "services/cloud/DataPath.h"

namespace vantor {

// Ticks of 100 ns in one minute.
inline constexpr int64_t kTicksPerMinute = 600000000;

// The current UTC time as 100-nanosecond ticks since 0001-01-01.
int64_t NowTicks();

// A float as the JSON number of its shortest round-trip decimal (112.5 stays "112.5").
services::cloud::Json FloatJson(float value);

services::cloud::Json CharacterFlagsJson(const QVPlayerCharacters& flags);
services::cloud::Json StageFlagsJson(const QVPlayerStages& flags);
std::string PlayerRecordJson(const QVPlayer& player);

// The record in `json`, or none when it is not one: a member of the wrong type, a number that is
// not finite or does not fit a float, a string over 64 bytes, an unknown flag name, or not an
// object at all. Missing members keep their defaults; unknown members are ignored.
std::optional<QVPlayer> ParsePlayerRecord(std::string_view json);

// Whether a heartbeat stamped `stamp` still counts as online at `now`: strictly between 0 and 1
// minute old.
bool CheckIfOnline(int64_t stamp, int64_t now);

}  // namespace vantor
