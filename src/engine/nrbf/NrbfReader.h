#pragma once
// Reader for MS-NRBF binary object-graph streams from untrusted files. The stream is turned into
// a generic graph of values (null, primitive, string, object, array); no type is looked up or
// created from the class names it carries. Every count is checked against the bytes that remain
// and against a budget of values before anything is allocated, references must resolve to a
// record of the expected kind, cycles are refused and nesting is bounded. Failures come back as
// a message with the byte offset; nothing is thrown.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// Record type codes (the byte that starts each record).
enum class RecordType : uint8_t {
  SerializationHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

// How a member is typed in a class record that carries member types.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

struct Char {
  char32_t codePoint = 0;
  bool operator==(const Char&) const = default;
};
struct Decimal {
  std::string text;  // as written, e.g. "-12.50"
  bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
  int64_t ticks = 0;  // 100-nanosecond units
  bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
  int64_t ticks = 0;  // 62 bits: 100-nanosecond units since 0001-01-01
  uint8_t kind = 0;   // 0 unspecified, 1 UTC, 2 local
  bool operator==(const DateTime&) const = default;
};

// One primitive value; floats keep their exact bit pattern.
using Primitive = std::variant<bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                               uint64_t, float, double, Char, Decimal, TimeSpan, DateTime>;

struct Object;
struct Array;

// A node of the graph. Strings, objects and arrays are shared when the stream refers to the same
// record twice, so a graph is never larger than the records that describe it.
struct Value {
  std::variant<std::monostate, Primitive, std::shared_ptr<const std::string>,
               std::shared_ptr<const Object>, std::shared_ptr<const Array>>
      data;

  bool IsNull() const { return data.index() == 0; }
  const Primitive* AsPrimitive() const { return std::get_if<Primitive>(&data); }
  // The primitive of exactly type T, or nullptr.
  template <class T>
  const T* As() const {
    const Primitive* p = AsPrimitive();
    return p ? std::get_if<T>(p) : nullptr;
  }
  const std::string* AsString() const;
  const Object* AsObject() const;
  const Array* AsArray() const;
  // "null", "string", "object", "array" or the primitive's type ("Int32", "Single", ...), for
  // messages.
  std::string_view TypeName() const;
};

// The description a class record gives; shared by every object that reuses it.
struct ClassInfo {
  std::string name;
  std::string library;  // the library's name; empty for system classes
  std::vector<std::string> memberNames;
};

struct Object {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;  // one per info->memberNames, in the same order

  const std::string& ClassName() const { return info->name; }
  size_t MemberCount() const { return values.size(); }
  const std::string& MemberName(size_t i) const { return info->memberNames[i]; }
  // The first member with this name, or nullptr.
  const Value* Find(std::string_view name) const;
};

struct Array {
  std::vector<int32_t> lengths;      // one per dimension
  std::vector<int32_t> lowerBounds;  // empty unless the stream gave them
  std::vector<Value> elements;       // row-major
};

struct ReaderLimits {
  int maxDepth = 64;                // nested records in the stream, and path length in the graph
  size_t maxValues = size_t{1} << 18;  // member and element slots in the whole stream
};

struct ReadResult {
  bool ok = false;
  Value root;
  std::string error;  // "offset N: ..." when !ok
};

// Reads one whole stream: header, records, message end and nothing after it.
ReadResult ReadStream(std::span<const uint8_t> bytes, const ReaderLimits& limits = {});

}  // namespace engine::nrbf
