#pragma once
// Paths and values of the cloud database, checked before they reach the store. A path is a list
// of segments ("users/abc/crystals"); a value is JSON without arrays, with finite numbers and
// bounded strings, nesting and size. Everything that comes from a client passes through here.
//
// This file depends only on the standard library, the JSON library and the UTF-8 check of the
// multiplayer codec, so a fuzz target can link it alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor::services::cloud {

using Json = nlohmann::json;

struct DataLimits {
  size_t maxDepth = 32;            // segments of a path, value levels included
  size_t maxSegmentBytes = 128;
  size_t maxWriteBytes = 64 * 1024;  // JSON text of one write
  size_t maxStringBytes = 4 * 1024;  // one string leaf
};

enum class DataError { None, InvalidPath, InvalidValue, TooLarge };
std::string_view DataErrorName(DataError error);

// A checked path. The root is the empty path.
class DataPath {
 public:
  DataPath() = default;
  // Splits "a/b/c" (no leading or trailing slash, no empty segment); "" is the root.
  static std::optional<DataPath> Parse(std::string_view text, const DataLimits& limits = {});
  static bool IsValidSegment(std::string_view segment, const DataLimits& limits = {});

  DataPath Child(std::string segment) const;  // the caller has checked the segment
  DataPath Parent() const;
  const std::vector<std::string>& segments() const { return segments_; }
  size_t depth() const { return segments_.size(); }
  bool IsRoot() const { return segments_.empty(); }
  // True when this path is `other` or lies below it.
  bool IsWithin(const DataPath& other) const;
  std::string Text() const;  // "a/b/c"
  bool operator==(const DataPath&) const = default;

 private:
  std::vector<std::string> segments_;
};

// Parses and checks raw JSON written at `at`: no arrays, finite numbers, strings of valid UTF-8
// within the limit, object keys that are valid segments, and the whole depth (the path's
// segments plus the value's levels) within the limit. The nesting is checked before any tree is
// built, so deep input costs nothing. `null` parses (it removes the node).
struct ParsedValue {
  Json value;
  DataError error = DataError::None;
  std::string reason;
};
ParsedValue ParseValue(std::string_view text, const DataPath& at, const DataLimits& limits = {});
// The same checks for a value that is already a tree.
DataError CheckValue(const Json& value, const DataPath& at, const DataLimits& limits, std::string& reason);

// Scans JSON text or a MessagePack body without building a tree, stopping at the first object
// nested deeper than `maxLevels`, array or binary value. Outside input is scanned first, so deep
// or hostile input costs nothing.
struct ScanResult {
  bool ok = false;
  bool tooDeep = false;
  bool sawArray = false;
};
ScanResult ScanJson(std::string_view text, size_t maxLevels);
ScanResult ScanMsgpack(const uint8_t* data, size_t size, size_t maxLevels);

// The JSON text of a 32-bit float, as its shortest round-trip decimal ("112.5", not
// "112.5000000"); nullopt for a non-finite value.
std::optional<std::string> FloatText(float value);

}  // namespace vantor::services::cloud
