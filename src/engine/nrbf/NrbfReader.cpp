/*
 * Turns a stream of serialized records into a graph of values, or into an error that usually names
 * a byte offset. Reading goes in stages: the header gives the root id, the records are walked up
 * to the message end, and the references are resolved last. Slots that hold strings, objects or
 * arrays stay empty while reading, and a Link is noted for each, because a reference may name a
 * later record. A failing step stores its message and returns false, which callers pass straight
 * up. Element and member counts are checked against the value budget or the bytes left before
 * storage is reserved for them.
 */
#include "engine/nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <iterator>
#include <new>
#include <type_traits>
#include <unordered_map>

namespace engine::nrbf {

// Null for every other kind of value. The pointer is borrowed and lives only as long as something
// still shares the string.
const std::string* Value::AsString() const {
  auto* p = std::get_if<std::shared_ptr<const std::string>>(&data);
  return p ? p->get() : nullptr;
}

const Object* Value::AsObject() const {
  auto* p = std::get_if<std::shared_ptr<const Object>>(&data);
  return p ? p->get() : nullptr;
}

const Array* Value::AsArray() const {
  auto* p = std::get_if<std::shared_ptr<const Array>>(&data);
  return p ? p->get() : nullptr;
}

// A primitive answers with its own type, such as "Int32", anything else with its kind. Both tables
// are indexed by variant position, so reordering the alternatives means reordering the tables; the
// assertion checks only the number of primitives.
std::string_view Value::TypeName() const {
  static constexpr std::string_view kKinds[] = {"null", "primitive", "string", "object", "array"};
  // In the order of the Primitive alternatives.
  static constexpr std::string_view kPrimitives[] = {
      "Boolean", "Byte",   "SByte",  "Int16", "UInt16",   "Int32",   "UInt32",  "Int64",
      "UInt64",  "Single", "Double", "Char",  "Decimal", "TimeSpan", "DateTime"};
  static_assert(std::size(kPrimitives) == std::variant_size_v<Primitive>);
  if (const Primitive* p = AsPrimitive()) return kPrimitives[p->index()];
  return kKinds[data.index()];
}

// Relies on values and memberNames running in parallel, as ReadClass builds them. The first match
// wins. A null pointer means there is no such member, while a member that holds null gives a
// pointer to an empty Value.
const Value* Object::Find(std::string_view name) const {
  for (size_t i = 0; i < values.size(); ++i)
    if (info->memberNames[i] == name) return &values[i];
  return nullptr;
}

namespace {

// Cannot be mistaken for a type from the stream, since codes above PrimitiveArray are refused when
// read.
constexpr uint8_t kUntyped = 0xFF;  // members of class records that carry no member types

// The declared type of one member or array element.
struct SlotType {
  uint8_t binary = kUntyped;  // a BinaryType, or kUntyped
  uint8_t primitive = 0;      // the PrimitiveType of Primitive and PrimitiveArray members
};

// What a record standing in a slot, or a reference from it, must be.
enum class Kind : uint8_t { Any, String, Object, Array };

constexpr std::string_view KindText(Kind kind) {
  switch (kind) {
    case Kind::Any: return "a value";
    case Kind::String: return "a string";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
  }
  return "a value";
}

// Primitive slots never get this far: ReadSlots takes their values before it asks for a kind.
Kind ExpectedKind(SlotType type) {
  switch (type.binary) {
    case uint8_t(BinaryType::String): return Kind::String;
    case uint8_t(BinaryType::SystemClass):
    case uint8_t(BinaryType::Class): return Kind::Object;
    case uint8_t(BinaryType::ObjectArray):
    case uint8_t(BinaryType::StringArray):
    case uint8_t(BinaryType::PrimitiveArray): return Kind::Array;
    default: return Kind::Any;  // Object and untyped members take any record
  }
}

// ReadTypeInfo refuses any other code, so declared primitive slots and elements always have a type
// that ReadPrimitive can decode.
bool IsValueType(uint8_t type) { return type >= 1 && type <= 16 && type != 4; }

// Smallest encoded size of a primitive value (Char and Decimal take at least one byte).
size_t MinimumSize(uint8_t type) {
  switch (PrimitiveType(type)) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 1;
  }
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
int Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Decodes the sequence at text[i] and advances i; refuses truncated, overlong, surrogate and
// out-of-range sequences.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& codePoint) {
  // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80 decodes
  // to 0, which is below 0x80, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const int length = Utf8Length(uint8_t(text[i]));
  if (length == 0 || text.size() - i < size_t(length)) return false;
  // The shift leaves only the payload bits of the lead byte: for length 2 the mask is 0x1F. C3 A9
  // starts as 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? uint8_t(text[i]) : uint8_t(text[i]) & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const uint8_t b = uint8_t(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // Both outputs change only on success, so after a refusal i still points at the bad sequence.
  codePoint = cp;
  i += size_t(length);
  return true;
}

// Strings are checked here so that every later consumer (JSON, text rendering) gets valid UTF-8.
bool IsValidUtf8(std::string_view text) {
  char32_t ignored;
  for (size_t i = 0; i < text.size();) {
    if (uint8_t(text[i]) < 0x80) {
      ++i;
    } else if (!DecodeUtf8(text, i, ignored)) {
      return false;
    }
  }
  return true;
}

// A class description, kept under the object id of the record that gave it.
struct Description {
  std::shared_ptr<const ClassInfo> info;
  std::vector<SlotType> types;  // one per member (kUntyped when the record gave no types)
};

// A string, object or array record, by the order in which it appeared.
struct Node {
  Kind kind;
  Value value;                         // what a reference to this record becomes
  // Points into the Object or Array that value keeps alive, so it stays valid when the node list
  // grows. It is the writable way in, since value itself points to const. Null for strings, which
  // have no slots.
  std::vector<Value>* slots = nullptr;  // the members or elements, filled when resolving
};

// A slot that holds a string, object or array record: filled once every record is known, since
// references may point forward.
struct Link {
  // The owner is an index into nodes_, but target is still an object id from the stream; Resolve
  // turns it into an index. The offset is kept for error messages.
  uint32_t node;
  uint32_t slot;
  int32_t target;
  Kind expect;
  size_t offset;
};

// Made for a single Run: position, budget and tables are not reset afterwards. It only views the
// bytes, so they must stay alive until Run returns.
class StreamReader {
 public:
  StreamReader(std::span<const uint8_t> bytes, const ReaderLimits& limits)
      : bytes_(bytes), limits_(limits) {}

  ReadResult Run() {
    ReadResult result;
    // The order matters: the header supplies rootId_, and Resolve needs the complete lists of
    // nodes and links.
    if (ReadHeader() && ReadRecords() && Resolve(result.root)) {
      result.ok = true;
    } else {
      result.root = Value{};
      result.error = error_;
    }
    return result;
  }

 private:
  // --- errors and raw bytes ---------------------------------------------------------------------
  bool FailAt(size_t offset, std::string_view message) {
    error_ = "offset " + std::to_string(offset) + ": " + std::string(message);
    return false;
  }
  bool Fail(std::string_view message) { return FailAt(pos_, message); }

  // Cannot wrap, because pos_ moves forward only over bytes that were checked to be there.
  size_t Remaining() const { return bytes_.size() - pos_; }

  bool Need(size_t count, std::string_view what) {
    // Comparing with the bytes left, rather than adding count to pos_, keeps a huge count from
    // overflowing.
    if (count <= Remaining()) return true;
    return Fail("truncated " + std::string(what));
  }

  template <class T>
  bool ReadInt(T& out, std::string_view what) {
    if (!Need(sizeof(T), what)) return false;
    uint64_t bits = 0;
    // Builds the number from little-endian bytes whatever the host's order: 2C 01 00 00 gives 0x2C
    // + 0x100 = 300.
    for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t(bytes_[pos_ + i]) << (8 * i);
    // Narrowing to the unsigned type first keeps the bit pattern, so FF FF FF FF read as int32_t
    // becomes -1.
    out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    pos_ += sizeof(T);
    return true;
  }

  // A non-negative Int32 count or length.
  bool ReadCount(int32_t& out, std::string_view what) {
    if (!ReadInt(out, what)) return false;
    // The four bytes are already consumed, so stepping back makes the error point at the number
    // itself.
    if (out < 0) return FailAt(pos_ - 4, std::string(what) + " " + std::to_string(out) + " is negative");
    return true;
  }

  // Claims `count` value slots from the budget before they are allocated.
  bool Claim(size_t count, size_t offset) {
    if (count <= limits_.maxValues - used_) {
      used_ += count;
      return true;
    }
    return FailAt(offset, std::to_string(count) + " values exceed the limit of " +
                              std::to_string(limits_.maxValues));
  }

  // LengthPrefixedString: a 7-bit variable-length byte count (at most 2^31-1), then UTF-8 bytes.
  bool ReadString(std::string& out, std::string_view what) {
    const size_t start = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (!ReadInt(b, std::string(what) + " length")) return false;
      // The fifth byte supplies bits 28 to 30, so only its low three bits may be set. That also
      // refuses a continuation bit there, which ends the loop after five bytes and keeps the shift
      // at 28 or less.
      if (i == 4 && b > 0x07) return FailAt(start, std::string(what) + " length above 2^31-1");
      // Each byte adds seven bits, lowest first: AC 02 gives 0x2C | (2 << 7) = 300.
      length |= uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (!Need(length, what)) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    if (!IsValidUtf8(out)) return FailAt(start, std::string(what) + " is not valid UTF-8");
    pos_ += length;
    return true;
  }

  template <class T>
  bool ReadNumber(Primitive& out, std::string_view what) {
    T value;
    if (!ReadInt(value, what)) return false;
    out = value;
    return true;
  }

  // Serves declared slots, whose type was checked by ReadTypeInfo, and typed primitive records,
  // whose type code comes straight from the stream. The default case is there for the latter.
  bool ReadPrimitive(uint8_t type, Primitive& out) {
    const size_t start = pos_;
    switch (PrimitiveType(type)) {
      case PrimitiveType::Boolean: {
        uint8_t b;
        if (!ReadInt(b, "Boolean")) return false;
        if (b > 1) return FailAt(start, "Boolean value " + std::to_string(b));
        out = b == 1;
        return true;
      }
      case PrimitiveType::Byte: return ReadNumber<uint8_t>(out, "Byte");
      case PrimitiveType::SByte: return ReadNumber<int8_t>(out, "SByte");
      case PrimitiveType::Int16: return ReadNumber<int16_t>(out, "Int16");
      case PrimitiveType::UInt16: return ReadNumber<uint16_t>(out, "UInt16");
      case PrimitiveType::Int32: return ReadNumber<int32_t>(out, "Int32");
      case PrimitiveType::UInt32: return ReadNumber<uint32_t>(out, "UInt32");
      case PrimitiveType::Int64: return ReadNumber<int64_t>(out, "Int64");
      case PrimitiveType::UInt64: return ReadNumber<uint64_t>(out, "UInt64");
      case PrimitiveType::Single: {
        uint32_t bits;
        if (!ReadInt(bits, "Single")) return false;
        out = std::bit_cast<float>(bits);
        return true;
      }
      case PrimitiveType::Double: {
        uint64_t bits;
        if (!ReadInt(bits, "Double")) return false;
        out = std::bit_cast<double>(bits);
        return true;
      }
      case PrimitiveType::TimeSpan: {
        int64_t ticks;
        if (!ReadInt(ticks, "TimeSpan")) return false;
        out = TimeSpan{ticks};
        return true;
      }
      case PrimitiveType::DateTime: {
        uint64_t bits;
        if (!ReadInt(bits, "DateTime")) return false;
        // Splits the low 62 bits from the top two: 0x4000000000000005 gives 5 and 1. The first
        // part is therefore never negative.
        out = DateTime{int64_t(bits & ((uint64_t{1} << 62) - 1)), uint8_t(bits >> 62)};
        return true;
      }
      case PrimitiveType::Char: {
        if (!Need(1, "Char")) return false;
        // A byte that cannot start a sequence has length 0; raising it to 1 gives DecodeUtf8 a
        // byte to look at, so the error reports a bad character.
        const size_t length = size_t(std::max(Utf8Length(bytes_[pos_]), 1));
        if (!Need(length, "Char")) return false;
        std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        size_t used = 0;
        char32_t codePoint;
        if (!DecodeUtf8(text, used, codePoint)) return Fail("Char is not a valid UTF-8 character");
        pos_ += length;
        out = Char{codePoint};
        return true;
      }
      case PrimitiveType::Decimal: {
        Decimal value;
        // Kept as text; beyond its UTF-8 form nothing about the number is checked here.
        if (!ReadString(value.text, "Decimal")) return false;
        out = std::move(value);
        return true;
      }
      default:
        return FailAt(start, "primitive type " + std::to_string(type) + " is not a value type");
    }
  }

  // --- records ----------------------------------------------------------------------------------
  // Counts nested class and array records; the stream may not nest deeper than the limit.
  struct DepthGuard {
    // Nested records are read by recursion, so this count bounds the call stack too. The
    // destructor lowers it on every way out, failures included.
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
  };

  bool ReadHeader() {
    uint8_t type;
    int32_t headerId, major, minor;
    if (!ReadInt(type, "record type")) return false;
    if (type != uint8_t(RecordType::SerializationHeader))
      return FailAt(0, "stream does not start with a serialization header");
    if (!ReadInt(rootId_, "root id") || !ReadInt(headerId, "header id") ||
        !ReadInt(major, "major version") || !ReadInt(minor, "minor version"))
      return false;
    // Offset 9 is where the major version starts: one type byte, then two four-byte ids.
    if (major != 1 || minor != 0)
      return FailAt(9, "unsupported version " + std::to_string(major) + "." + std::to_string(minor));
    return true;
  }

  // The records after the header, up to and including the message end.
  bool ReadRecords() {
    for (;;) {
      const size_t start = pos_;
      if (Remaining() == 0) return Fail("stream ends without a message end record");
      const uint8_t type = bytes_[pos_++];
      // Filled by the record readers but not needed at this level, since AddNode has already made
      // the record reachable by its id.
      int32_t id;
      bool ok = true;
      switch (RecordType(type)) {
        case RecordType::BinaryLibrary: ok = ReadLibrary(start); break;
        case RecordType::MessageEnd:
          if (Remaining() != 0)
            return Fail(std::to_string(Remaining()) + " bytes after the message end record");
          return true;
        case RecordType::BinaryObjectString: ok = ReadStringRecord(start, id); break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: ok = ReadClass(RecordType(type), start, id); break;
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: ok = ReadArray(RecordType(type), start, id); break;
        // Nulls, references and typed primitives only make sense inside a slot, so they are
        // refused here.
        default: return FailAt(start, UnexpectedRecord(type, "at the top level"));
      }
      if (!ok) return false;
    }
  }

  static std::string UnexpectedRecord(uint8_t type, std::string_view where) {
    if (type > uint8_t(RecordType::ArraySingleString))
      return "unknown record type " + std::to_string(type);
    return "record type " + std::to_string(type) + " is not allowed " + std::string(where);
  }

  // A library must come before the first class that names it, because ReadClass looks the id up at
  // once. Object ids are looked up only in Resolve and may point forward.
  bool ReadLibrary(size_t start) {
    int32_t id;
    std::string name;
    if (!ReadInt(id, "library id") || !ReadString(name, "library name")) return false;
    if (!libraries_.emplace(id, std::move(name)).second)
      return FailAt(start, "library id " + std::to_string(id) + " given twice");
    return true;
  }

  // Gives a record the next index and makes its id known. Classes and arrays are added before
  // their contents are read, because the links noted for their slots need the owner's index. A
  // repeated id is refused, so a reference can have only one target.
  bool AddNode(int32_t id, Kind kind, Value value, std::vector<Value>* slots, size_t start,
               uint32_t& index) {
    index = uint32_t(nodes_.size());
    if (!ids_.emplace(id, index).second)
      return FailAt(start, "object id " + std::to_string(id) + " given twice");
    nodes_.push_back(Node{kind, std::move(value), slots});
    return true;
  }

  bool ReadStringRecord(size_t start, int32_t& id) {
    auto text = std::make_shared<std::string>();
    uint32_t index;
    // The && chain runs from left to right, so the text is moved into the node only after it has
    // been read in full.
    return ReadInt(id, "object id") && ReadString(*text, "string") &&
           AddNode(id, Kind::String, Value{std::shared_ptr<const std::string>(std::move(text))},
                   nullptr, start, index);
  }

  // The extra type information that follows the member types, for one member.
  bool ReadTypeInfo(SlotType& type) {
    switch (BinaryType(type.binary)) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (!ReadInt(type.primitive, "primitive type")) return false;
        if (!IsValueType(type.primitive))
          return FailAt(pos_ - 1, "primitive type " + std::to_string(type.primitive) + " is not a value type");
        return true;
      // Read only to step past the name. Slots are later checked by kind, not by class, so neither
      // the name nor the library id is kept.
      case BinaryType::SystemClass: return ReadString(scratch_, "class name");
      case BinaryType::Class: {
        int32_t library;
        return ReadString(scratch_, "class name") && ReadInt(library, "library id");
      }
      default: return true;
    }
  }

  bool ReadClass(RecordType type, size_t start, int32_t& id) {
    DepthGuard depth(depth_);
    if (depth_ > limits_.maxDepth)
      return FailAt(start, "records nested deeper than " + std::to_string(limits_.maxDepth));

    // Points at an earlier description in the map or at the local fresh one, so the code that
    // builds the object is the same for both forms.
    const Description* description = nullptr;
    Description fresh;
    if (type == RecordType::ClassWithId) {
      int32_t metadataId;
      if (!ReadInt(id, "object id") || !ReadInt(metadataId, "metadata id")) return false;
      // The described class must already have been read; unlike object references, this id cannot
      // point forward.
      auto found = descriptions_.find(metadataId);
      if (found == descriptions_.end())
        return FailAt(start, "class record reuses unknown class id " + std::to_string(metadataId));
      description = &found->second;
    } else {
      auto info = std::make_shared<ClassInfo>();
      int32_t count;
      if (!ReadInt(id, "object id") || !ReadString(info->name, "class name") ||
          !ReadCount(count, "member count"))
        return false;
      // Every member name takes at least one byte.
      if (size_t(count) > Remaining())
        return Fail("member count " + std::to_string(count) + " exceeds the bytes left");
      info->memberNames.resize(size_t(count));
      for (auto& name : info->memberNames)
        if (!ReadString(name, "member name")) return false;
      // The types start as kUntyped and stay so for records without type data; each such member is
      // then read as a record of any kind.
      fresh.types.resize(size_t(count));
      if (type == RecordType::SystemClassWithMembersAndTypes ||
          type == RecordType::ClassWithMembersAndTypes) {
        if (!Need(size_t(count), "member types")) return false;
        // The stream lists the type codes of all members first and their extra information
        // afterwards, hence two passes.
        for (auto& slot : fresh.types) {
          slot.binary = bytes_[pos_++];
          if (slot.binary > uint8_t(BinaryType::PrimitiveArray))
            return FailAt(pos_ - 1, "unknown binary type " + std::to_string(slot.binary));
        }
        for (auto& slot : fresh.types)
          if (!ReadTypeInfo(slot)) return false;
      }
      if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        int32_t library;
        if (!ReadInt(library, "library id")) return false;
        auto found = libraries_.find(library);
        if (found == libraries_.end())
          return FailAt(pos_ - 4, "class names unknown library id " + std::to_string(library));
        info->library = found->second;
      }
      fresh.info = std::move(info);
      description = &fresh;
    }

    const size_t count = description->info->memberNames.size();
    // The bytes left do not bound this count: a nine-byte ClassWithId record can name a class with
    // 1000 members and so needs 1000 slots.
    if (!Claim(count, start)) return false;
    auto object = std::make_shared<Object>();
    object->info = description->info;
    object->values.resize(count);
    // Taken before the object is moved into a pointer to const; the vector stays at the same
    // address afterwards.
    std::vector<Value>* slots = &object->values;
    uint32_t index;
    if (!AddNode(id, Kind::Object, Value{std::shared_ptr<const Object>(std::move(object))}, slots,
                 start, index))
      return false;
    // Stored before the members are read, because a nested object may already reuse this class by
    // id. AddNode has refused duplicate ids, so the insertion always takes place, and the pointer
    // stays valid while nested classes add more entries.
    if (description == &fresh) description = &descriptions_.emplace(id, std::move(fresh)).first->second;
    return ReadSlots(index, *slots, count, description->types.data(), true);
  }

  bool ReadArray(RecordType type, size_t start, int32_t& id) {
    DepthGuard depth(depth_);
    if (depth_ > limits_.maxDepth)
      return FailAt(start, "records nested deeper than " + std::to_string(limits_.maxDepth));

    auto array = std::make_shared<Array>();
    SlotType element;
    if (type == RecordType::BinaryArray) {
      uint8_t shape;
      int32_t rank;
      if (!ReadInt(id, "object id") || !ReadInt(shape, "array kind") || !ReadInt(rank, "array rank"))
        return false;
      if (shape > 5) return FailAt(pos_ - 5, "unknown array kind " + std::to_string(shape));
      // Only these two kinds may have several dimensions, up to 32; the others must have rank 1.
      const bool rectangular = shape == 2 || shape == 5;
      if (rank < 1 || rank > (rectangular ? 32 : 1))
        return FailAt(pos_ - 4, "array rank " + std::to_string(rank));
      array->lengths.resize(size_t(rank));
      for (auto& length : array->lengths)
        if (!ReadCount(length, "array length")) return false;
      // Kinds 3 to 5 carry one lower bound per dimension. For the others lowerBounds stays empty.
      if (shape >= 3) {
        array->lowerBounds.resize(size_t(rank));
        for (auto& bound : array->lowerBounds)
          if (!ReadInt(bound, "array lower bound")) return false;
      }
      if (!ReadInt(element.binary, "element type")) return false;
      if (element.binary > uint8_t(BinaryType::PrimitiveArray))
        return FailAt(pos_ - 1, "unknown binary type " + std::to_string(element.binary));
      if (!ReadTypeInfo(element)) return false;
    } else {
      int32_t length;
      if (!ReadInt(id, "object id") || !ReadCount(length, "array length")) return false;
      array->lengths = {length};
      if (type == RecordType::ArraySinglePrimitive) {
        element.binary = uint8_t(BinaryType::Primitive);
        if (!ReadTypeInfo(element)) return false;
      } else {
        element.binary = uint8_t(type == RecordType::ArraySingleString ? BinaryType::String
                                                                      : BinaryType::Object);
      }
    }

    // The element count, refused as soon as it leaves the value budget.
    size_t count = 1;
    const size_t left = limits_.maxValues - used_;
    for (int32_t length : array->lengths) {
      // An empty dimension makes the whole array empty, and leaving here also avoids dividing by
      // zero below.
      if (length == 0) {
        count = 0;
        break;
      }
      // Testing by division before multiplying keeps the product within the budget, so it cannot
      // overflow. With 1000 values left and lengths 20 and 60, count is 20 at the second step and
      // 1000 / 60 is 16, so the array is refused.
      if (count > left / size_t(length))
        return FailAt(start, "array of more than " + std::to_string(left) +
                                 " elements exceeds the value limit");
      count *= size_t(length);
    }
    if (!Claim(count, start)) return false;
    if (element.binary == uint8_t(BinaryType::Primitive)) {
      // Each element takes at least its minimum size, so with 100 bytes left an Int32 array may
      // have at most 25 elements, and the reservation below stays in proportion to the input.
      if (count > Remaining() / MinimumSize(element.primitive))
        return Fail("array of " + std::to_string(count) + " elements exceeds the bytes left");
      array->elements.reserve(count);
    } else {
      // Null runs let elements take less than a byte each; grow as they arrive.
      array->elements.reserve(std::min(count, Remaining()));
    }
    std::vector<Value>* slots = &array->elements;
    uint32_t index;
    if (!AddNode(id, Kind::Array, Value{std::shared_ptr<const Array>(std::move(array))}, slots,
                 start, index))
      return false;
    return ReadSlots(index, *slots, count, &element, false);
  }

  // Reads `count` member values or elements into `slots`; `types` holds one type per slot when
  // `perSlot`, else the one type of every element. Slots of arrays start empty and grow.
  bool ReadSlots(uint32_t node, std::vector<Value>& slots, size_t count, const SlotType* types,
                 bool perSlot) {
    auto typeAt = [&](size_t i) { return perSlot ? types[i] : types[0]; };
    // An object's slots already exist, while an array's appear when a value is stored. Skipped
    // positions become empty Values, which is how nulls are represented.
    auto slotAt = [&](size_t i) -> Value& {
      if (i >= slots.size()) slots.resize(i + 1);
      return slots[i];
    };
    for (size_t i = 0; i < count;) {
      const SlotType type = typeAt(i);
      // A declared primitive has no record type byte in front of it; its value stands directly in
      // the stream.
      if (type.binary == uint8_t(BinaryType::Primitive)) {
        Primitive value;
        if (!ReadPrimitive(type.primitive, value)) return false;
        slotAt(i++).data = std::move(value);
        continue;
      }
      // BinaryLibrary records may stand before any record.
      uint8_t record;
      if (!ReadInt(record, "record type")) return false;
      while (record == uint8_t(RecordType::BinaryLibrary)) {
        if (!ReadLibrary(pos_ - 1) || !ReadInt(record, "record type")) return false;
      }
      // Taken after any library records, so errors point at the record that fills the slot.
      const size_t start = pos_ - 1;
      const Kind expect = ExpectedKind(type);
      auto refuse = [&](std::string_view found) {
        return FailAt(start, "a " + std::string(found) + " record where " +
                                 std::string(KindText(expect)) + " is expected");
      };
      int32_t id;
      switch (RecordType(record)) {
        // Null is accepted whatever kind is expected.
        case RecordType::ObjectNull: ++i; break;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          uint32_t run;
          if (record == uint8_t(RecordType::ObjectNullMultiple256)) {
            uint8_t small;
            if (!ReadInt(small, "null count")) return false;
            run = small;
          } else {
            int32_t large;
            if (!ReadCount(large, "null count")) return false;
            run = uint32_t(large);
          }
          // A run must fill at least one slot and stay inside this record: with 10 slots and i at
          // 7, a run of 3 fits and 4 is refused. The loop keeps i below count, so the subtraction
          // cannot wrap.
          if (run == 0 || run > count - i)
            return FailAt(start, "run of " + std::to_string(run) + " nulls for " +
                                     std::to_string(count - i) + " slots left");
          // Only class members mix types; elements of a primitive array never reach this switch.
          for (size_t k = i; perSlot && k < i + run; ++k)
            if (typeAt(k).binary == uint8_t(BinaryType::Primitive))
              return FailAt(start, "run of nulls covers a primitive member");
          i += run;
          break;
        }
        case RecordType::MemberReference:
          if (!ReadInt(id, "reference id")) return false;
          links_.push_back({node, uint32_t(i++), id, expect, start});
          break;
        case RecordType::MemberPrimitiveTyped: {
          // Only slots open to any kind may hold a boxed primitive; a slot declared as string,
          // object or array refuses it before its value is read.
          if (expect != Kind::Any) return refuse("primitive");
          uint8_t primitive;
          Primitive value;
          if (!ReadInt(primitive, "primitive type") || !ReadPrimitive(primitive, value)) return false;
          slotAt(i++).data = std::move(value);
          break;
        }
        case RecordType::BinaryObjectString:
          if (expect != Kind::Any && expect != Kind::String) return refuse("string");
          if (!ReadStringRecord(start, id)) return false;
          // A record standing in place is linked by its id just like a reference, so Resolve
          // applies the same checks and filling to both.
          links_.push_back({node, uint32_t(i++), id, expect, start});
          break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
          if (expect != Kind::Any && expect != Kind::Object) return refuse("class");
          if (!ReadClass(RecordType(record), start, id)) return false;
          links_.push_back({node, uint32_t(i++), id, expect, start});
          break;
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
          if (expect != Kind::Any && expect != Kind::Array) return refuse("array");
          if (!ReadArray(RecordType(record), start, id)) return false;
          links_.push_back({node, uint32_t(i++), id, expect, start});
          break;
        default: return FailAt(start, UnexpectedRecord(record, "as a value"));
      }
    }
    // Null or linked elements at the end have not created their slots yet. Resolve writes by index
    // and needs them all to exist.
    if (slots.size() < count) slots.resize(count);
    return true;
  }

  // --- references -------------------------------------------------------------------------------
  // Checks every reference, refuses cycles and over-long paths, then fills the linked slots.
  bool Resolve(Value& root) {
    auto rootNode = ids_.find(rootId_);
    // The error offset 1 is the place of the root id, right after the header's type byte.
    if (rootNode == ids_.end())
      return FailAt(1, "root object id " + std::to_string(rootId_) + " is not in the stream");

    std::vector<uint32_t> targets(links_.size());
    for (size_t i = 0; i < links_.size(); ++i) {
      const Link& link = links_[i];
      auto found = ids_.find(link.target);
      if (found == ids_.end())
        return FailAt(link.offset, "reference to unknown object id " + std::to_string(link.target));
      const Kind kind = nodes_[found->second].kind;
      if (link.expect != Kind::Any && link.expect != kind)
        return FailAt(link.offset, "object id " + std::to_string(link.target) + " is " +
                                       std::string(KindText(kind)) + " where " +
                                       std::string(KindText(link.expect)) + " is expected");
      // Remembered per link, so the later passes use node indexes without looking ids up again.
      targets[i] = found->second;
    }

    // Outgoing links of each node, as ranges [first[n], first[n + 1]) of `edges`.
    const size_t nodeCount = nodes_.size();
    std::vector<uint32_t> first(nodeCount + 1, 0), edges(links_.size());
    // Counts go one place to the right so that the running sum gives the start of each range.
    // Three nodes with links from 0, 0 and 2 give 0, 2, 0, 1 and then 0, 2, 2, 3: node 0 owns
    // edges 0 and 1, node 1 none, node 2 edge 2.
    for (const Link& link : links_) ++first[link.node + 1];
    for (size_t n = 0; n < nodeCount; ++n) first[n + 1] += first[n];
    // A moving write position for each node, copied so that first keeps the range starts.
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < links_.size(); ++i) edges[next[links_[i].node]++] = uint32_t(i);

    // Depth-first from every node: reaching a node that is on the current path closes a cycle.
    // height[n] is the number of nodes on the longest path down from n.
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(nodeCount, kUnseen);
    std::vector<int> height(nodeCount, 1);
    struct Frame {
      uint32_t node;
      uint32_t edge;
    };
    // The path is kept in a vector rather than on the call stack. Each frame remembers the next
    // edge to follow from its node.
    std::vector<Frame> path;
    auto tooDeep = [&](size_t offset) {
      return FailAt(offset, "object graph nested deeper than " + std::to_string(limits_.maxDepth));
    };
    // Starting from every node also covers records the root does not reach, so a cycle among those
    // is refused as well.
    for (uint32_t start = 0; start < nodeCount; ++start) {
      if (state[start] != kUnseen) continue;
      state[start] = kOnPath;
      path.push_back({start, first[start]});
      while (!path.empty()) {
        Frame& frame = path.back();
        // Copied because frame refers into path and becomes invalid when the path is popped or
        // extended.
        const uint32_t node = frame.node;
        if (frame.edge == first[node + 1]) {
          state[node] = kDone;
          path.pop_back();
          if (!path.empty()) {
            int& parent = height[path.back().node];
            // A leaf has height 1, so its parent gets at least 2; the largest value over all
            // children remains.
            parent = std::max(parent, height[node] + 1);
            // The parent's edge has already moved past the link that led to this child, so one is
            // subtracted to report that link's offset.
            if (parent > limits_.maxDepth) return tooDeep(links_[edges[path.back().edge - 1]].offset);
          }
          continue;
        }
        const uint32_t link = edges[frame.edge++];
        const uint32_t child = targets[link];
        // Values own their targets through shared pointers, so objects in a cycle would never be
        // freed, and a recursive walk over them would not end.
        if (state[child] == kOnPath)
          return FailAt(links_[link].offset,
                        "reference cycle through object id " + std::to_string(links_[link].target));
        // A finished node is not walked again, which keeps shared records cheap. Its stored height
        // is still needed: it may hang below a deeper node this time, which the length of the path
        // alone would not show.
        if (state[child] == kDone) {
          height[node] = std::max(height[node], height[child] + 1);
          if (height[node] > limits_.maxDepth) return tooDeep(links_[link].offset);
          continue;
        }
        // Stops before going down further: with a limit of 3, a path of three nodes may not take a
        // fourth.
        if (path.size() >= size_t(limits_.maxDepth)) return tooDeep(links_[link].offset);
        state[child] = kOnPath;
        path.push_back({child, first[child]});
      }
    }

    // Copying a Value shares the object behind it, so two references to one id lead to the same
    // object. For that reason the order of filling does not matter: slots filled later show
    // through copies made earlier.
    for (size_t i = 0; i < links_.size(); ++i)
      (*nodes_[links_[i].node].slots)[links_[i].slot] = nodes_[targets[i]].value;
    // The root may be a string, an object or an array.
    root = nodes_[rootNode->second].value;
    return true;
  }

  std::span<const uint8_t> bytes_;
  ReaderLimits limits_;
  size_t pos_ = 0;
  std::string error_;
  int32_t rootId_ = 0;
  // Raised and lowered by DepthGuard only.
  int depth_ = 0;
  size_t used_ = 0;  // value slots claimed so far
  // Takes class names that are read and then dropped.
  std::string scratch_;
  std::unordered_map<int32_t, std::string> libraries_;
  std::unordered_map<int32_t, Description> descriptions_;  // by class record id; nodes are stable
  std::unordered_map<int32_t, uint32_t> ids_;              // object id -> index in nodes_
  // Only appended to, so an index handed out by AddNode keeps its meaning.
  std::vector<Node> nodes_;
  std::vector<Link> links_;
};

}  // namespace

ReadResult ReadStream(std::span<const uint8_t> bytes, const ReaderLimits& limits) {
  // Allocation failures and other standard exceptions become an ordinary failed result with an
  // empty root. bad_alloc comes first because it is itself a std::exception.
  try {
    return StreamReader(bytes, limits).Run();
  } catch (const std::bad_alloc&) {
    return {false, {}, "out of memory while reading the stream"};
  } catch (const std::exception& e) {
    return {false, {}, std::string("stream read failed: ") + e.what()};
  }
}

}  // namespace engine::nrbf
