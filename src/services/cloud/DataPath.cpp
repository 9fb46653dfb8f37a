/*
 * Parses and checks the paths and JSON values of the data tree. A value passes a size check, then
 * a streaming scan that stops at excess nesting or an array, then a full parse, and last a
 * recursive check of numbers, strings and keys. Depth is counted from the root, so the path a
 * value will sit at uses up part of its allowance. ScanMsgpack runs the same scanner over binary
 * messages.
 */
#include "services/cloud/DataPath.h"

#include <charconv>
#include <cmath>

#include "services/mp/Protocol.h"

namespace vantor::services::cloud {

std::string_view DataErrorName(DataError error) {
  switch (error) {
    case DataError::None: return "none";
    case DataError::InvalidPath: return "invalid path";
    case DataError::InvalidValue: return "invalid value";
    case DataError::TooLarge: return "too large";
  }
  return "?";
}

// Object keys pass through this check as well as path segments, so a key accepted in a value can
// also be named in a path.
bool DataPath::IsValidSegment(std::string_view segment, const DataLimits& limits) {
  if (segment.empty() || segment.size() > limits.maxSegmentBytes) return false;
  if (segment == "." || segment == "..") return false;
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
  }
  return mp::IsValidUtf8(segment);
}

// Empty text is the root, with no segments. Empty segments are refused, so "/a", "a//b" and "a/"
// all fail.
std::optional<DataPath> DataPath::Parse(std::string_view text, const DataLimits& limits) {
  DataPath path;
  if (text.empty()) return path;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find('/', start);
    const std::string_view segment =
        text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!IsValidSegment(segment, limits)) return std::nullopt;
    path.segments_.emplace_back(segment);
    // Tested after each segment, so an overlong path stops at the first one too many.
    if (path.segments_.size() > limits.maxDepth) return std::nullopt;
    if (slash == std::string_view::npos) break;
    // For "a/" this makes start equal to the size; substr then gives an empty segment, which the
    // next round refuses.
    start = slash + 1;
  }
  return path;
}

// The segment is not checked here; a caller with outside text must run IsValidSegment first.
DataPath DataPath::Child(std::string segment) const {
  DataPath child = *this;
  child.segments_.push_back(std::move(segment));
  return child;
}

// The parent of the root is the root, so a loop walking upwards has to stop on depth.
DataPath DataPath::Parent() const {
  DataPath parent = *this;
  if (!parent.segments_.empty()) parent.segments_.pop_back();
  return parent;
}

// Compares whole segments: "ab/c" is not within "a". A path is within itself, and everything is
// within the root.
bool DataPath::IsWithin(const DataPath& other) const {
  if (other.segments_.size() > segments_.size()) return false;
  for (size_t i = 0; i < other.segments_.size(); ++i)
    if (segments_[i] != other.segments_[i]) return false;
  return true;
}

std::string DataPath::Text() const {
  std::string text;
  for (const auto& segment : segments_) {
    // Relies on segments not being empty, because an empty first one would lose its slash.
    if (!text.empty()) text += '/';
    text += segment;
  }
  return text;
}

namespace {

// Counts nesting while the text is scanned and stops the parse as soon as it goes too deep, so
// no tree is built for hostile input.
class DepthCheck : public nlohmann::json_sax<Json> {
 public:
  // The limit counts open maps, not values: 0 admits only a scalar, and 1 admits {"a":1} but stops
  // at the inner map of {"a":{}}.
  explicit DepthCheck(size_t maxLevels) : maxLevels_(maxLevels) {}
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  // Shares the array flag, since neither kind is stored. Returning false from a handler ends the
  // parse at once.
  bool binary(binary_t&) override {
    sawArray = true;
    return false;
  }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override {
    sawArray = true;
    return false;
  }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
  bool tooDeep = false;
  bool sawArray = false;

 private:
  bool Enter() {
    if (++levels_ > maxLevels_) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool Leave() {
    --levels_;
    return true;
  }
  size_t levels_ = 0;
  size_t maxLevels_;
};

// When ok is false and neither flag is set, the input itself was malformed.
ScanResult Finish(const DepthCheck& check, bool ok) { return {ok, check.tooDeep, check.sawArray}; }

// `depth` is the number of segments above this value. With a limit of 3 and a value at depth 2,
// {"a":1} passes, but in {"a":{"b":1}} the key b would be at level 4 and is refused. Testing the
// limit before descending also bounds the recursion.
DataError Check(const Json& value, size_t depth, const DataLimits& limits, std::string& reason) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      break;
    case Json::value_t::number_float:
      // The JSON library writes infinities and NaN as null, so such a number would not survive
      // being stored as text.
      if (!std::isfinite(value.get<double>())) {
        reason = "a number is not finite";
        return DataError::InvalidValue;
      }
      break;
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (text.size() > limits.maxStringBytes) {
        reason = "a string is longer than " + std::to_string(limits.maxStringBytes) + " bytes";
        return DataError::TooLarge;
      }
      if (!mp::IsValidUtf8(text)) {
        reason = "a string is not UTF-8";
        return DataError::InvalidValue;
      }
      break;
    }
    case Json::value_t::object:
      for (const auto& [key, child] : value.items()) {
        if (depth + 1 > limits.maxDepth) {
          reason = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
          return DataError::TooLarge;
        }
        if (!DataPath::IsValidSegment(key, limits)) {
          reason = "a key is not a valid path segment";
          return DataError::InvalidPath;
        }
        if (const DataError e = Check(child, depth + 1, limits, reason); e != DataError::None) return e;
      }
      break;
    default:
      reason = "arrays and binary values are not stored";
      return DataError::InvalidValue;
  }
  return DataError::None;
}

}  // namespace

DataError CheckValue(const Json& value, const DataPath& at, const DataLimits& limits, std::string& reason) {
  // Without this a failed parse would reach the default case of Check and be reported as an array
  // or binary value.
  if (value.is_discarded()) {
    reason = "not JSON";
    return DataError::InvalidValue;
  }
  return Check(value, at.depth(), limits, reason);
}

ParsedValue ParseValue(std::string_view text, const DataPath& at, const DataLimits& limits) {
  ParsedValue out;
  if (text.size() > limits.maxWriteBytes) {
    out.error = DataError::TooLarge;
    out.reason = "more than " + std::to_string(limits.maxWriteBytes) + " bytes of JSON";
    return out;
  }
  // The subtraction is unsigned and would wrap for a path deeper than the limit, hence the clamp
  // to 0. With a limit of 10 and a path of 7 segments, 3 levels of maps remain.
  const size_t levels = limits.maxDepth > at.depth() ? limits.maxDepth - at.depth() : 0;
  const ScanResult scan = ScanJson(text, levels);
  if (!scan.ok) {
    out.error = scan.tooDeep ? DataError::TooLarge : DataError::InvalidValue;
    out.reason = scan.tooDeep ? "nested deeper than " + std::to_string(limits.maxDepth) + " levels"
                 : scan.sawArray ? "arrays are not stored"
                                 : "not JSON";
    return out;
  }
  out.value = Json::parse(text, nullptr, false);
  out.error = CheckValue(out.value, at, limits, out.reason);
  // The reset value is null, which is also what the text "null" gives, so callers must look at the
  // error and not at the value.
  if (out.error != DataError::None) out.value = Json();
  return out;
}

ScanResult ScanJson(std::string_view text, size_t maxLevels) {
  DepthCheck check(maxLevels);
  // The last argument turns off the end-of-input check, so text such as `1 x` passes this scan.
  // ParseValue catches it in the full parse that follows.
  const bool ok = Json::sax_parse(text, &check, Json::input_format_t::json, false);
  return Finish(check, ok);
}

ScanResult ScanMsgpack(const uint8_t* data, size_t size, size_t maxLevels) {
  DepthCheck check(maxLevels);
  // Strict here: bytes left over after the first value make the scan fail.
  const bool ok = Json::sax_parse(data, data + size, &check, Json::input_format_t::msgpack, true);
  return Finish(check, ok);
}

std::optional<std::string> FloatText(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[32];
  // Gives the shortest text that reads back as the same float: 0.1f becomes "0.1", where widening
  // to double first would show 0.10000000149011612. That form fits the buffer for any finite
  // float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace vantor::services::cloud
