/*
 * Appends the pieces of a binary object stream to one growing byte vector. Multi-byte numbers go
 * through Le and text through String, and each record method writes its type byte before its
 * fields. The order of the calls is the order of the stream.
 */
#include "engine/nrbf/NrbfWriter.h"

#include <bit>

namespace engine::nrbf {

// Emits the low `size` bytes, least significant first: 0x0102 with size 4 becomes 02 01 00 00.
void Writer::Le(uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes_.push_back(uint8_t(value >> (8 * i)));
}

void Writer::F32(float value) { Le(std::bit_cast<uint32_t>(value), 4); }

void Writer::F64(double value) { Le(std::bit_cast<uint64_t>(value), 8); }

void Writer::String(std::string_view text) {
  // Seven bits go in each byte, low group first, with the top bit set while more follow: length
  // 300 gives AC 02.
  uint32_t length = uint32_t(text.size());
  while (length >= 0x80) {
    U8(uint8_t(length | 0x80));
    length >>= 7;
  }
  U8(uint8_t(length));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void Writer::Header(int32_t rootId, int32_t headerId) {
  Record(RecordType::SerializationHeader);
  I32(rootId);
  I32(headerId);
  I32(1);  // major version
  I32(0);  // minor version
}

void Writer::Library(int32_t libraryId, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  I32(libraryId);
  String(name);
}

void Writer::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                      std::span<const MemberDef> members, int32_t libraryId) {
  Record(RecordType::ClassWithMembersAndTypes);
  I32(objectId);
  String(className);
  I32(int32_t(members.size()));
  // Names, type bytes and extra details form three separate runs, so these loops cannot be merged.
  for (const MemberDef& member : members) String(member.name);
  for (const MemberDef& member : members) U8(uint8_t(member.type));
  for (const MemberDef& member : members) {
    switch (member.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(uint8_t(member.primitive)); break;
      case BinaryType::SystemClass: String(member.className); break;
      case BinaryType::Class:
        String(member.className);
        I32(member.libraryId);
        break;
      default: break;
    }
  }
  I32(libraryId);
}

void Writer::ObjectString(int32_t objectId, std::string_view text) {
  Record(RecordType::BinaryObjectString);
  I32(objectId);
  String(text);
}

void Writer::Reference(int32_t objectId) {
  Record(RecordType::MemberReference);
  I32(objectId);
}

}  // namespace engine::nrbf
