/*
 * Converts the player record to JSON text and back, and judges how fresh a heartbeat stamp is.
 * Writing turns unset strings into "" and reading turns "" back into unset, so the two directions
 * agree. Reading is all or nothing: each known member goes through a typed reader that reports
 * failure, and the first failure discards the whole record. Characters and stages share the flag
 * helpers, which rely on the flag types' own name list and lookup.
 */
#include "frontend/PlayerCloudRecord.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace vantor {

using services::cloud::Json;

namespace {

// The distance from 0001-01-01 to 1970-01-01 in 100 ns ticks, added to the system clock's
// Unix-based time.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr size_t kMaxRecordText = 64;
constexpr size_t kMaxRecordJson = 64 * 1024;

bool ReadFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // The range check must precede the cast, since converting a double beyond float's range is
  // undefined; 1e39 stops here.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadText(const Json& j, std::optional<std::string>& out) {
  // The size counts bytes, not characters: 64 bytes pass, 65 fail.
  if (!j.is_string() || j.get_ref<const std::string&>().size() > kMaxRecordText) return false;
  const auto& text = j.get_ref<const std::string&>();
  out = text.empty() ? std::nullopt : std::optional<std::string>(text);
  return true;
}

// An integer within [min, max]; JSON's unsigned numbers above int64 are refused, not wrapped.
bool ReadInteger(const Json& j, int64_t min, int64_t max, int64_t& out) {
  // The parser stores non-negative integers as unsigned, so they are handled here. Skipping the
  // min check relies on callers passing a min of zero or less.
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(max)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const auto v = j.get<int64_t>();
  if (v < min || v > max) return false;
  out = v;
  return true;
}

template <class Flags>
bool ReadFlags(const Json& j, Flags& out) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    // An unknown name gives null and refuses the object. Entries before it are already written,
    // but the parser then drops the record.
    int* flag = out.Flag(key);
    int64_t v = 0;
    if (!flag || !ReadInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
      return false;
    *flag = static_cast<int>(v);
  }
  return true;
}

template <class J, class Flags>
J FlagsJson(const Flags& flags) {
  J j = J::object();
  for (std::string_view name : Flags::kFlagNames) j[std::string(name)] = *flags.Flag(name);
  return j;
}

}  // namespace

int64_t NowTicks() {
  using namespace std::chrono;
  // Nanoseconds divided by 100 give ticks: one second is 10,000,000.
  return kUnixEpochTicks + duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

Json FloatJson(float value) {
  // JSON has no NaN or infinity, so both become 0.
  if (!std::isfinite(value)) return 0;
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  // Widening 0.1f directly would print 0.10000000149011612; reading its short decimal back as a
  // double prints 0.1.
  double shortest = value;
  std::from_chars(text, end, shortest);
  return shortest;
}

Json CharacterFlagsJson(const QVPlayerCharacters& flags) { return FlagsJson<Json>(flags); }
Json StageFlagsJson(const QVPlayerStages& flags) { return FlagsJson<Json>(flags); }

std::string PlayerRecordJson(const QVPlayer& p) {
  // Members in the record's order (nlohmann's ordered map keeps insertion order).
  nlohmann::ordered_json j;
  j["userID"] = p.userID.value_or("");
  j["lastSessionDate"] = p.lastSessionDate;
  j["lastDevice"] = p.lastDevice.value_or("");
  j["playedTime"] = FloatJson(p.playedTime);
  j["username"] = p.username.value_or("");
  j["crystals"] = FloatJson(p.crystals);
  j["trophies"] = FloatJson(p.trophies);
  j["survivalRecord"] = FloatJson(p.survivalRecord);
  j["characters"] = FlagsJson<nlohmann::ordered_json>(p.characters);
  j["stages"] = FlagsJson<nlohmann::ordered_json>(p.stages);
  j["playingMode"] = p.playingMode.value_or("");
  return j.dump();
}

std::optional<QVPlayer> ParsePlayerRecord(std::string_view text) {
  if (text.size() > kMaxRecordJson) return std::nullopt;
  // With exceptions off, a syntax error yields a discarded value, which is not an object and is
  // refused below.
  const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  QVPlayer p;
  for (const auto& [key, value] : j.items()) {
    // Stays true for a key that no branch matches, which is how unknown members pass.
    bool ok = true;
    if (key == "userID")
      ok = ReadText(value, p.userID);
    else if (key == "lastDevice")
      ok = ReadText(value, p.lastDevice);
    else if (key == "username")
      ok = ReadText(value, p.username);
    else if (key == "playingMode")
      ok = ReadText(value, p.playingMode);
    else if (key == "lastSessionDate") {
      ok = ReadInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                       p.lastSessionDate);
    } else if (key == "playedTime")
      ok = ReadFloat(value, p.playedTime) && p.playedTime >= 0;
    else if (key == "crystals")
      ok = ReadFloat(value, p.crystals);
    else if (key == "trophies")
      ok = ReadFloat(value, p.trophies);
    else if (key == "survivalRecord")
      ok = ReadFloat(value, p.survivalRecord);
    else if (key == "characters")
      ok = ReadFlags(value, p.characters);
    else if (key == "stages")
      ok = ReadFlags(value, p.stages);
    if (!ok) return std::nullopt;
  }
  return p;
}

bool CheckIfOnline(int64_t stamp, int64_t now) {
  if (stamp <= 0) return false;
  // A stamp 300,000,000 ticks old gives 0.5 and counts as online; 600,000,000 gives exactly 1 and
  // does not. A stamp at or ahead of now has no positive age and counts as offline.
  const double minutes = static_cast<double>(now - stamp) / kTicksPerMinute;
  return minutes > 0 && minutes < 1;
}

}  // namespace vantor
