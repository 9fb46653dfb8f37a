#pragma once
// Little-endian building blocks of MS-NRBF streams: raw values, length-prefixed strings and the
// fixed records. A record writer calls them in stream order; nothing is checked here beyond what
// the encoding itself needs.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nrbf/NrbfReader.h"

namespace engine::nrbf {

// One member of a class record with member types.
struct MemberDef {
  std::string_view name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray members
  std::string_view className = {};                 // for SystemClass and Class members
  int32_t libraryId = 0;                           // for Class members
};

class Writer {
 public:
  // --- raw values ---
  void U8(uint8_t value) { bytes_.push_back(value); }
  void I32(int32_t value) { Le(uint32_t(value), 4); }
  void I64(int64_t value) { Le(uint64_t(value), 8); }
  void F32(float value);   // the exact bit pattern
  void F64(double value);  // the exact bit pattern
  // UTF-8 byte count as a 7-bit variable-length integer, then the bytes.
  void String(std::string_view text);
  void Record(RecordType type) { U8(uint8_t(type)); }

  // --- records ---
  void Header(int32_t rootId, int32_t headerId = -1);
  void Library(int32_t libraryId, std::string_view name);
  // Record type 5: class info, member types and their extra information, library id. The member
  // values follow, written by the caller.
  void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                std::span<const MemberDef> members, int32_t libraryId);
  void ObjectString(int32_t objectId, std::string_view text);
  void Reference(int32_t objectId);
  void Null() { Record(RecordType::ObjectNull); }
  void MessageEnd() { Record(RecordType::MessageEnd); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void Le(uint64_t value, int size);
  std::vector<uint8_t> bytes_;
};

}  // namespace engine::nrbf
