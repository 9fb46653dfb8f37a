/*
 * Checks the NRBF reader by building byte streams with the project's own writer, reading them back
 * and comparing the resulting object graph or error text. A small fluent builder starts a stream
 * with a header and a library, and tests append records in exactly the order the reader consumes
 * them, since a class's member values follow its description with nothing to mark them. One rich
 * stream serves three tests: it is read whole, cut at each length and corrupted byte by byte.
 * Malformed streams live in a table that pairs bytes with a part of the expected message.
 */
#include "engine/nrbf/NrbfReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfWriter.h"

namespace engine::nrbf {
namespace {

using PT = PrimitiveType;

MemberDef Prim(std::string_view name, PrimitiveType type) {
  return {.name = name, .type = BinaryType::Primitive, .primitive = type};
}
MemberDef Str(std::string_view name) { return {.name = name, .type = BinaryType::String}; }
MemberDef Obj(std::string_view name) { return {.name = name, .type = BinaryType::Object}; }
// The library id 2 is the one the Stream constructor writes, so a member made here names a library
// that is present in any Stream.
MemberDef Cls(std::string_view name, std::string_view className) {
  return {.name = name, .type = BinaryType::Class, .className = className, .libraryId = 2};
}
MemberDef Arr(std::string_view name) { return {.name = name, .type = BinaryType::ObjectArray}; }

// Builds a stream record by record: header (root id 1) and library 2 first, then whatever the
// test appends; End() adds the message end.
class Stream {
 public:
  // The root id is only a promise in the header: the test must still append an object with that
  // id, or the read fails with "root object id ...".
  explicit Stream(int32_t rootId = 1) {
    w_.Header(rootId);
    w_.Library(2, "Lib");
  }
  // Record type 5 with library 2.
  Stream& Class(int32_t id, std::string_view name, std::initializer_list<MemberDef> members) {
    // The span only views the initializer list, whose storage ends with the caller's full
    // expression. The writer has to emit the definitions during this call.
    w_.ClassWithMembersAndTypes(id, name, std::span(members.begin(), members.size()), 2);
    return *this;
  }
  // Record type 3 (no member types, values as records) with library 2.
  Stream& Untyped(int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
    // Written field by field: record type, object id, class name, member count, names, then the
    // library id last. With no types in the description, the reader can't expect raw values, so
    // callers must follow it with a full record for each member.
    w_.Record(RecordType::ClassWithMembers);
    w_.I32(id);
    w_.String(name);
    w_.I32(int32_t(members.size()));
    for (auto member : members) w_.String(member);
    w_.I32(2);
    return *this;
  }
  // The id names the new object; metadataId is the id of an earlier class record whose description
  // is reused. Only the member values follow, in the order and with the types that earlier record
  // declared.
  Stream& WithId(int32_t id, int32_t metadataId) {
    return Rec(RecordType::ClassWithId).I32(id).I32(metadataId);
  }
  Stream& Text(int32_t id, std::string_view text) {
    w_.ObjectString(id, text);
    return *this;
  }
  Stream& Ref(int32_t id) { return Rec(RecordType::MemberReference).I32(id); }
  Stream& Null() { return Rec(RecordType::ObjectNull); }
  // The count is a single byte here, so one run covers at most 255 slots; Nulls() writes the
  // four-byte form.
  Stream& Nulls256(uint8_t count) { return Rec(RecordType::ObjectNullMultiple256).U8(count); }
  Stream& Nulls(int32_t count) { return Rec(RecordType::ObjectNullMultiple).I32(count); }
  // Writes only the record type and the type code. The caller must append the value's bytes next,
  // in the width that type needs.
  Stream& Typed(PrimitiveType type) { return Rec(RecordType::MemberPrimitiveTyped).U8(uint8_t(type)); }
  Stream& Lib(int32_t id, std::string_view name) {
    w_.Library(id, name);
    return *this;
  }
  Stream& Rec(RecordType type) { return U8(uint8_t(type)); }
  Stream& U8(uint8_t v) {
    w_.U8(v);
    return *this;
  }
  Stream& I32(int32_t v) {
    w_.I32(v);
    return *this;
  }
  Stream& I64(int64_t v) {
    w_.I64(v);
    return *this;
  }
  Stream& F32(float v) {
    w_.F32(v);
    return *this;
  }
  Stream& F64(double v) {
    w_.F64(v);
    return *this;
  }
  // A bare length-prefixed string with no record type or object id, as used for class and member
  // names and for Decimal text. Text() writes a string object that references can name.
  Stream& Lps(std::string_view text) {
    w_.String(text);
    return *this;
  }
  Stream& End() { return Rec(RecordType::MessageEnd); }

  // Refers to the writer's own buffer, so it is valid only while this Stream lives. Callers that
  // build a temporary Stream copy the vector within the same expression.
  const std::vector<uint8_t>& bytes() const { return w_.bytes(); }

 private:
  Writer w_;
};

ReadResult Read(const Stream& stream, const ReaderLimits& limits = {}) {
  return ReadStream(stream.bytes(), limits);
}

// Falls back to a static empty object so a failed read is reported as a test failure and not as a
// null dereference here. ASSERT can't be used because the function returns a value. On success the
// reference points into the result, which must outlive it.
const Object& RootObject(const ReadResult& result) {
  static const Object kEmpty{std::make_shared<ClassInfo>(), {}};
  const Object* object = result.root.AsObject();
  EXPECT_NE(object, nullptr) << result.error;
  return object ? *object : kEmpty;
}

// A stream that uses most of the grammar: typed and untyped classes, a class record with id,
// forward and backward references, a shared string, null runs, a library between member
// values, primitive and object arrays, and a primitive record in an Object member.
Stream RichStream() {
  Stream s;
  // Values follow in member order: text 3 is "name", the reference to 3 "alias", -7 "count",
  // object 4 "first", object 5 "second", and so on until the run of three nulls fills n1 to n3.
  // Library 9 takes no slot. That completes the root, so object 6, array 7 and array 10 are
  // top-level records. Array 7 has four slots: a string, two nulls and a reference. Array 10 holds
  // the Int16 values 1, 2 and -1, low byte first, and nothing refers to it.
  s.Class(1, "Root", {Str("name"), Str("alias"), Prim("count", PT::Int32), Cls("first", "Point"),
                      Cls("second", "Point"), Cls("later", "Point"), Obj("any"), Arr("list"),
                      Str("n1"), Str("n2"), Str("n3")})
      .Text(3, "shared")
      .Ref(3)
      .I32(-7)
      .Class(4, "Point", {Prim("x", PT::Int32), Prim("y", PT::Double)})
      .I32(10)
      .F64(2.5)
      .Lib(9, "Other")
      .WithId(5, 4)
      .I32(20)
      .F64(-1)
      .Ref(6)
      .Typed(PT::Int64)
      .I64(1)
      .Ref(7)
      .Nulls256(3)
      .WithId(6, 4)
      .I32(30)
      .F64(0)
      .Rec(RecordType::ArraySingleObject)
      .I32(7)
      .I32(4)
      .Text(8, "element")
      .Nulls(2)
      .Ref(3)
      .Rec(RecordType::ArraySinglePrimitive)
      .I32(10)
      .I32(3)
      .U8(uint8_t(PT::Int16))
      .U8(1).U8(0).U8(2).U8(0).U8(0xFF).U8(0xFF)
      .End();
  return s;
}

TEST(NrbfReaderTest, ReadsTheGraphOfARichStream) {
  const ReadResult result = Read(RichStream());
  ASSERT_TRUE(result.ok) << result.error;
  const Object& root = RootObject(result);
  EXPECT_EQ(root.ClassName(), "Root");
  EXPECT_EQ(root.info->library, "Lib");
  ASSERT_EQ(root.MemberCount(), 11u);

  // The reference to string 3 is the same text object, not a copy.
  ASSERT_NE(root.Find("name")->AsString(), nullptr);
  EXPECT_EQ(*root.Find("name")->AsString(), "shared");
  // Compares pointers, so equal text in two separate strings would not pass.
  EXPECT_EQ(root.Find("alias")->AsString(), root.Find("name")->AsString());
  EXPECT_EQ(*root.Find("count")->As<int32_t>(), -7);

  // The class record with id reuses the member names and types of record 4.
  const Object* first = root.Find("first")->AsObject();
  const Object* second = root.Find("second")->AsObject();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->ClassName(), "Point");
  // Also a pointer comparison: both points must share one class description, not hold equal ones.
  EXPECT_EQ(second->info, first->info);
  EXPECT_EQ(*second->Find("x")->As<int32_t>(), 20);
  EXPECT_EQ(*second->Find("y")->As<double>(), -1.0);

  // Member "later" refers forward to object 6, a top-level record after the root.
  const Object* later = root.Find("later")->AsObject();
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(*later->Find("x")->As<int32_t>(), 30);
  EXPECT_EQ(*root.Find("any")->As<int64_t>(), 1);

  const Array* list = root.Find("list")->AsArray();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->elements.size(), 4u);
  EXPECT_EQ(*list->elements[0].AsString(), "element");
  EXPECT_TRUE(list->elements[1].IsNull());
  EXPECT_TRUE(list->elements[2].IsNull());
  // The array lies outside the root yet refers to a string defined inside it, so ids are shared
  // across the whole stream.
  EXPECT_EQ(list->elements[3].AsString(), root.Find("name")->AsString());

  for (const char* name : {"n1", "n2", "n3"}) EXPECT_TRUE(root.Find(name)->IsNull()) << name;
  // An unknown name gives null, not a null value. The other lookups dereference the result
  // directly, so a renamed member would crash the test.
  EXPECT_EQ(root.Find("missing"), nullptr);
}

TEST(NrbfReaderTest, ReadsEveryPrimitiveTypeBitForBit) {
  // An untyped class: every member value is a record, primitives as MemberPrimitiveTyped.
  Stream s;
  // The names and the typed records below must stay in the same order, because position alone ties
  // a value to its member. Multi-byte numbers are low byte first: the Int16 bytes 00 80 are
  // 0x8000, which is -32768.
  s.Untyped(1, "All", {"b", "u8", "c", "dec", "d", "i16", "i32", "i64", "s8", "f", "ts", "dt",
                       "u16", "u32", "u64"})
      .Typed(PT::Boolean).U8(1)
      .Typed(PT::Byte).U8(200)
      .Typed(PT::Char).U8(0xE2).U8(0x82).U8(0xAC)  // U+20AC in UTF-8
      .Typed(PT::Decimal).Lps("-12.50")
      .Typed(PT::Double).I64(int64_t(0x7FF8000000000123))
      .Typed(PT::Int16).U8(0x00).U8(0x80)
      .Typed(PT::Int32).I32(-123456)
      .Typed(PT::Int64).I64(INT64_MIN)
      .Typed(PT::SByte).U8(0x80)
      .Typed(PT::Single).I32(int32_t(0xFFC00001))
      .Typed(PT::TimeSpan).I64(-5)
      .Typed(PT::DateTime).I64(int64_t((uint64_t{1} << 62) | 630822816000000000))
      .Typed(PT::UInt16).U8(0xFF).U8(0xFF)
      .Typed(PT::UInt32).I32(-1)
      .Typed(PT::UInt64).I64(-1)
      .End();
  const ReadResult result = Read(s);
  ASSERT_TRUE(result.ok) << result.error;
  const Object& o = RootObject(result);
  EXPECT_EQ(*o.Find("b")->As<bool>(), true);
  EXPECT_EQ(*o.Find("u8")->As<uint8_t>(), 200);
  EXPECT_EQ(o.Find("c")->As<Char>()->codePoint, U'\u20AC');
  EXPECT_EQ(o.Find("dec")->As<Decimal>()->text, "-12.50");
  // A NaN is unequal even to itself, so the bits are compared as integers. This also shows that
  // the payload, here 0x123, survives the read; the Single below is checked the same way.
  EXPECT_EQ(std::bit_cast<uint64_t>(*o.Find("d")->As<double>()), 0x7FF8000000000123u);
  EXPECT_EQ(*o.Find("i16")->As<int16_t>(), INT16_MIN);
  EXPECT_EQ(*o.Find("i32")->As<int32_t>(), -123456);
  EXPECT_EQ(*o.Find("i64")->As<int64_t>(), INT64_MIN);
  EXPECT_EQ(*o.Find("s8")->As<int8_t>(), -128);
  EXPECT_EQ(std::bit_cast<uint32_t>(*o.Find("f")->As<float>()), 0xFFC00001u);
  EXPECT_EQ(o.Find("ts")->As<TimeSpan>()->ticks, -5);
  // The stored 64 bits hold the kind in the top two and the ticks in the low 62. The stream has 1
  // << 62 combined with the ticks, so the kind must come out as 1 and the ticks without that bit.
  EXPECT_EQ(*o.Find("dt")->As<DateTime>(), (DateTime{630822816000000000, 1}));
  EXPECT_EQ(*o.Find("u16")->As<uint16_t>(), 0xFFFF);
  EXPECT_EQ(*o.Find("u32")->As<uint32_t>(), 0xFFFFFFFFu);
  EXPECT_EQ(*o.Find("u64")->As<uint64_t>(), UINT64_MAX);
  EXPECT_EQ(o.Find("u64")->As<int64_t>(), nullptr);  // exact type only
}

TEST(NrbfReaderTest, LongStringsTakeATwoByteLengthPrefix) {
  const std::string text(200, 'x');
  Writer w;
  w.String(text);
  ASSERT_EQ(w.bytes().size(), 202u);
  EXPECT_EQ(w.bytes()[0], 0xC8);  // 200 = 0b1'1001000: low seven bits with the "more" bit
  EXPECT_EQ(w.bytes()[1], 0x01);

  Stream s;
  s.Class(1, "Root", {Str("long")}).Text(3, text).End();
  const ReadResult result = Read(s);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(*RootObject(result).Find("long")->AsString(), text);
}

// The byte count's seven-bit groups, low group first, each but the last with the "more" bit: the
// lengths on either side of one-, two- and three-byte prefixes.
TEST(NrbfReaderTest, LengthPrefixesAtTheSevenBitBoundariesRoundTrip) {
  // A text length in bytes and the exact prefix the writer must produce for it.
  struct Case {
    size_t length;
    std::vector<uint8_t> prefix;
  };
  // 127 is the largest value that fits seven bits. 128 has a zero low group, giving 0x80 with the
  // "more" bit, then 1. 16383 is two full groups, FF 7F, and 16384 needs a third: 80 80 01.
  const Case cases[] = {
      {0, {0x00}},           {127, {0x7F}},         {128, {0x80, 0x01}},
      {129, {0x81, 0x01}},   {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'q');
    Writer w;
    w.String(text);
    std::vector<uint8_t> expected = c.prefix;
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(w.bytes(), expected);

    // Read back as a member value followed by another one: a prefix read one byte short or long
    // would take the next member's bytes or leave some of the text behind.
    Stream s;
    s.Class(1, "Root", {Str("text"), Prim("after", PT::Int32)}).Text(3, text).I32(77).End();
    const ReadResult result = Read(s);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(*RootObject(result).Find("text")->AsString(), text);
    EXPECT_EQ(*RootObject(result).Find("after")->As<int32_t>(), 77);
  }
}

TEST(NrbfReaderTest, ReadsSystemClassesAndTheOtherArrayRecords) {
  Stream s;
  // The four values follow inline in member order. The grid's fields are id 3, kind 5, rank 2,
  // lengths 2 and 3, lower bounds 1 and -1, the element type, then 2 x 3 = 6 raw values. "names"
  // is a string array of "a", null and a reference back to "a". "version" has a typed description
  // and a raw Int32, while "plain" has an untyped one, so its value comes as a typed primitive
  // record.
  s.Class(1, "Root", {Arr("grid"), {.name = "names", .type = BinaryType::StringArray},
                      {.name = "version", .type = BinaryType::SystemClass, .className = "S.V"},
                      Obj("plain")})
      // Rectangular 2 x 3 Int32 array with lower bounds.
      .Rec(RecordType::BinaryArray).I32(3).U8(5).I32(2).I32(2).I32(3).I32(1).I32(-1)
      .U8(uint8_t(BinaryType::Primitive)).U8(uint8_t(PT::Int32))
      .I32(0).I32(1).I32(2).I32(3).I32(4).I32(5)
      .Rec(RecordType::ArraySingleString).I32(4).I32(3).Text(5, "a").Null().Ref(5)
      .Rec(RecordType::SystemClassWithMembersAndTypes).I32(6).Lps("S.V").I32(1).Lps("major")
      .U8(uint8_t(BinaryType::Primitive)).U8(uint8_t(PT::Int32)).I32(4)
      .Rec(RecordType::SystemClassWithMembers).I32(7).Lps("S.P").I32(1).Lps("v").Typed(PT::Byte).U8(9)
      .End();
  const ReadResult result = Read(s);
  ASSERT_TRUE(result.ok) << result.error;
  const Array* grid = RootObject(result).Find("grid")->AsArray();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->lengths, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(grid->lowerBounds, (std::vector<int32_t>{1, -1}));
  ASSERT_EQ(grid->elements.size(), 6u);
  // Elements are kept in one flat list in stream order whatever the rank, so the last of the six
  // sits at index 5.
  EXPECT_EQ(*grid->elements[5].As<int32_t>(), 5);
  const Array* names = RootObject(result).Find("names")->AsArray();
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->elements.size(), 3u);
  EXPECT_TRUE(names->elements[1].IsNull());
  EXPECT_EQ(names->elements[2].AsString(), names->elements[0].AsString());
  const Object* version = RootObject(result).Find("version")->AsObject();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->ClassName(), "S.V");
  // System class records carry no library id, unlike those Stream::Class() writes.
  EXPECT_EQ(version->info->library, "");
  EXPECT_EQ(*version->Find("major")->As<int32_t>(), 4);
  const Object* plain = RootObject(result).Find("plain")->AsObject();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(*plain->Find("v")->As<uint8_t>(), 9);
}

// One malformed stream and the message it must cause. The bytes are an owned copy, so the Stream
// that produced them may be a temporary.
struct BadStream {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* error;  // a part of the expected message
};

// Leaves the root's member values unwritten: the caller appends one for each member. With no
// members the root is complete at once, and whatever follows is a top-level record.
Stream Root1(std::initializer_list<MemberDef> members) {
  Stream s;
  s.Class(1, "Root", members);
  return s;
}

// Each case aims at a single fault, because the reader reports one message and the test looks for
// that one. When adding a case, keep the bytes before the fault valid, or an earlier error will
// hide it.
std::vector<BadStream> BadStreams() {
  std::vector<BadStream> cases;
  auto add = [&](const char* name, const Stream& s, const char* error) {
    cases.push_back({name, s.bytes(), error});
  };
  add("no message end", Root1({Prim("a", PT::Int32)}).I32(1), "without a message end");
  add("bytes after the end", Root1({}).End().U8(0), "1 bytes after the message end");
  add("unknown record type", Root1({}).U8(30).End(), "unknown record type 30");
  add("method call record", Root1({}).U8(21).End(), "unknown record type 21");
  add("reference at top level", Root1({}).Ref(1).End(), "not allowed at the top level");
  add("second header", Root1({}).U8(0).End(), "not allowed at the top level");
  add("root not in stream", Stream(5).Class(1, "Root", {}).End(), "root object id 5");
  add("reference to unknown id", Root1({Obj("a")}).Ref(42).End(), "unknown object id 42");
  // Object 1 is the root itself, so this reference is also a cycle. The expected message fixes
  // that the mismatch with the declared member type is what gets reported.
  add("string member refers to an object", Root1({Str("a")}).Ref(1).End(),
      "object id 1 is an object where a string is expected");
  // String 3 only appears as the value of "b", after the reference in "a", so the type of a
  // forward reference can't be judged until its target has been read.
  add("class member refers to a string", Root1({Cls("a", "P"), Str("b")}).Ref(3).Text(3, "x").End(),
      "object id 3 is a string where an object is expected");
  add("class record in a string member", Root1({Str("a")}).Class(3, "P", {}).End(),
      "a class record where a string is expected");
  add("primitive record in a class member", Root1({Cls("a", "P")}).Typed(PT::Int32).I32(1).End(),
      "a primitive record where an object is expected");
  add("self reference", Root1({Obj("self")}).Ref(1).End(), "reference cycle through object id 1");
  // The two objects are separate top-level records here, linked only by references. The next case
  // closes the loop from a child written inline in its parent.
  add("cycle of two", Root1({Obj("a")}).Ref(3).Class(3, "B", {Obj("back")}).Ref(1).End(),
      "reference cycle");
  add("inline child refers to its parent",
      Root1({Obj("a")}).Class(3, "B", {Obj("up")}).Ref(1).End(), "reference cycle");
  add("duplicate object id", Root1({Str("a"), Str("b")}).Text(3, "x").Text(3, "y").End(),
      "object id 3 given twice");
  add("duplicate library id", Root1({}).Lib(2, "Again").End(), "library id 2 given twice");
  add("class record with unknown metadata", Root1({Obj("a")}).WithId(3, 77).End(),
      "unknown class id 77");
  // Class() and Untyped() always write library 2, so this record is spelled out by hand to end in
  // library id 9.
  add("unknown library", Stream().Rec(RecordType::ClassWithMembers).I32(1).Lps("R").I32(0).I32(9).End(),
      "unknown library id 9");
  add("negative member count",
      Stream().Rec(RecordType::ClassWithMembersAndTypes).I32(1).Lps("R").I32(-1).End(),
      "member count -1 is negative");
  // The count alone must cause the refusal: far fewer bytes remain than that many names would
  // need.
  add("huge member count",
      Stream().Rec(RecordType::ClassWithMembersAndTypes).I32(1).Lps("R").I32(INT32_MAX).End(),
      "exceeds the bytes left");
  add("huge primitive array",
      Stream().Rec(RecordType::ArraySinglePrimitive).I32(1).I32(INT32_MAX).U8(uint8_t(PT::Byte)).End(),
      "array of more than 262144 elements exceeds the value limit");
  // 1000 Int32 values need 4000 bytes, and only five follow: one value and the message end.
  add("primitive array longer than the bytes left",
      Stream().Rec(RecordType::ArraySinglePrimitive).I32(1).I32(1000).U8(uint8_t(PT::Int32)).I32(1).End(),
      "array of 1000 elements exceeds the bytes left");
  // A null run fills any number of slots from five bytes, so comparing the length with the bytes
  // left can't bound an object array. The value limit has to stop it.
  add("huge object array filled by one null run",
      Stream().Rec(RecordType::ArraySingleObject).I32(1).I32(INT32_MAX).Nulls(INT32_MAX).End(),
      "exceeds the value limit");
  // 65536 cubed is 2^48, whose low 32 bits are all zero. A product taken in 32 bits would look
  // like an empty array and pass.
  add("huge rectangular array",
      Stream().Rec(RecordType::BinaryArray).I32(1).U8(2).I32(3).I32(65536).I32(65536).I32(65536)
          .U8(uint8_t(BinaryType::Object)).End(),
      "exceeds the value limit");
  // Four groups of seven set bits plus 7 << 28 make 2^31 - 1, the largest length allowed, so this
  // fails only for lack of text. A last byte of 8 in the next case sets bit 31 and must fail on
  // the length itself.
  add("huge string length", Root1({Str("a")}).Rec(RecordType::BinaryObjectString).I32(3)
          .U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).End(),
      "truncated string");
  add("string length above 2^31-1", Root1({Str("a")}).Rec(RecordType::BinaryObjectString).I32(3)
          .U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x08).End(),
      "length above 2^31-1");
  // C0 80 is an overlong two-byte form of U+0000, which UTF-8 forbids. ED A0 80 in the next case
  // would decode to the surrogate U+D800.
  add("invalid UTF-8", Root1({Str("a")}).Rec(RecordType::BinaryObjectString).I32(3).U8(2).U8(0xC0)
          .U8(0x80).End(),
      "string is not valid UTF-8");
  add("surrogate in UTF-8", Root1({Str("a")}).Rec(RecordType::BinaryObjectString).I32(3).U8(3)
          .U8(0xED).U8(0xA0).U8(0x80).End(),
      "not valid UTF-8");
  add("Boolean other than 0 or 1", Root1({Prim("a", PT::Boolean)}).U8(2).End(), "Boolean value 2");
  // No value is written after the description, so the refusal has to come from the type code.
  for (uint8_t type : {0, 4, 17, 18, 19})
    cases.push_back({"not a value type", Root1({Prim("a", PrimitiveType(type))}).End().bytes(),
                     "is not a value type"});
  add("unknown binary type",
      Stream().Rec(RecordType::ClassWithMembersAndTypes).I32(1).Lps("R").I32(1).Lps("a").U8(8).End(),
      "unknown binary type 8");
  add("unknown array kind", Stream().Rec(RecordType::BinaryArray).I32(1).U8(6).I32(1).End(),
      "unknown array kind 6");
  add("rank 2 for a single array", Stream().Rec(RecordType::BinaryArray).I32(1).U8(0).I32(2).End(),
      "array rank 2");
  add("null run longer than the slots left", Root1({Str("a"), Str("b")}).Nulls256(3).End(),
      "run of 3 nulls for 2 slots left");
  add("empty null run", Root1({Str("a")}).Nulls(0).End(), "run of 0 nulls");
  // The run's first null is fine for the string, but its second lands on an Int32, which has no
  // null form.
  add("null run over a primitive", Root1({Str("a"), Prim("n", PT::Int32)}).Nulls256(2).End(),
      "covers a primitive member");
  std::vector<uint8_t> version = Root1({}).End().bytes();
  // The header is a one-byte record type, a four-byte root id and a four-byte header id, which
  // puts the low byte of the major version at offset 9.
  version[9] = 2;  // major version
  cases.push_back({"bad version", version, "unsupported version 2.0"});
  cases.push_back({"not a header", {5, 0, 0, 0}, "does not start with a serialization header"});
  cases.push_back({"empty", {}, "truncated record type"});
  return cases;
}

TEST(NrbfReaderTest, RefusesMalformedStreamsWithAClearMessage) {
  for (const BadStream& bad : BadStreams()) {
    const ReadResult result = ReadStream(bad.bytes);
    EXPECT_FALSE(result.ok) << bad.name;
    EXPECT_NE(result.error.find(bad.error), std::string::npos)
        << bad.name << ": got \"" << result.error << "\"";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with its offset.
    EXPECT_EQ(result.error.rfind("offset ", 0), 0u) << bad.name << ": " << result.error;
    EXPECT_TRUE(result.root.IsNull()) << bad.name;
  }
}

TEST(NrbfReaderTest, BoundsNestingInTheStreamAndInTheGraph) {
  // Inline records nested one deeper than allowed, then exactly as deep as allowed.
  auto nested = [](int depth) {
    Stream s;
    // Each record is the value of the previous one's only member, so a single null after the loop
    // completes them all. The ids run 1, 3, 5 and so on, which keeps them distinct.
    for (int i = 0; i < depth; ++i) s.Class(1 + i * 2, "N", {Obj("child")});
    s.Null().End();
    return s;
  };
  EXPECT_TRUE(Read(nested(64)).ok);
  const ReadResult deep = Read(nested(65));
  EXPECT_FALSE(deep.ok);
  EXPECT_NE(deep.error.find("nested deeper than 64"), std::string::npos) << deep.error;

  // A chain of top-level records linked by references, root first and root last.
  auto chain = [](int length, bool rootFirst) {
    // These records all sit side by side at the top level, so the inline limit never applies and
    // only the depth through references counts. Root first links forward to ids not read yet; root
    // last links back to ids already read.
    Stream s(rootFirst ? 1 : length);
    for (int id = 1; id <= length; ++id) {
      s.Class(id, "N", {Obj("next")});
      const int next = rootFirst ? id + 1 : id - 1;
      if (next >= 1 && next <= length) s.Ref(next);
      else s.Null();
    }
    s.End();
    return s;
  };
  for (bool rootFirst : {true, false}) {
    EXPECT_TRUE(Read(chain(64, rootFirst)).ok) << rootFirst;
    const ReadResult longChain = Read(chain(65, rootFirst));
    EXPECT_FALSE(longChain.ok) << rootFirst;
    EXPECT_NE(longChain.error.find("object graph nested deeper than 64"), std::string::npos)
        << longChain.error;
  }
}

TEST(NrbfReaderTest, ValueBudgetCoversReusedClassDescriptions) {
  // Each class record with id claims the slots of the description it reuses.
  Stream s;
  // The array's id 2 equals the library's id and is still accepted: objects and libraries are
  // numbered separately.
  s.Class(1, "Root", {Arr("items")}).Rec(RecordType::ArraySingleObject).I32(2).I32(3)
      .Class(3, "Wide", {Str("a"), Str("b"), Str("c"), Str("d")}).Nulls256(4)
      .WithId(4, 3).Nulls256(4)
      .WithId(5, 3).Nulls256(4)
      .End();
  // One slot for the root's member, three array elements and three objects of four members make
  // 16. With a limit of 15, the first two wide objects bring the count to 12, and the third's four
  // values no longer fit.
  EXPECT_TRUE(Read(s, {.maxDepth = 64, .maxValues = 1 + 3 + 12}).ok);
  const ReadResult tight = Read(s, {.maxDepth = 64, .maxValues = 1 + 3 + 11});
  EXPECT_FALSE(tight.ok);
  EXPECT_NE(tight.error.find("4 values exceed the limit of 15"), std::string::npos) << tight.error;
}

TEST(NrbfReaderTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> full = RichStream().bytes();
  // If the full stream didn't read, the loop below would pass without proving anything.
  ASSERT_TRUE(ReadStream(full).ok);
  // The message end is the last byte, so even the longest prefix is incomplete and none may
  // succeed.
  for (size_t size = 0; size < full.size(); ++size) {
    const ReadResult result = ReadStream(std::span(full.data(), size));
    EXPECT_FALSE(result.ok) << "prefix of " << size << " bytes";
    EXPECT_FALSE(result.error.empty()) << size;
  }
}

TEST(NrbfReaderTest, CorruptedBytesNeverBreakTheReader) {
  // Mostly checked by the sanitizer build: every single-byte change reads or fails cleanly.
  const std::vector<uint8_t> full = RichStream().bytes();
  for (size_t i = 0; i < full.size(); ++i) {
    // Covers the extremes of signed and unsigned bytes, plus a flip of the lowest bit, which turns
    // ids, counts and type codes into their neighbours.
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF), uint8_t(full[i] ^ 1)}) {
      if (value == full[i]) continue;
      std::vector<uint8_t> bytes = full;
      bytes[i] = value;
      const ReadResult result = ReadStream(bytes);
      // Success is a fair outcome too: a changed byte inside a number or a name can still leave a
      // well-formed stream. Only the form of an error is checked.
      if (!result.ok) {
        EXPECT_EQ(result.error.rfind("offset ", 0), 0u) << i << ": " << result.error;
      }
    }
  }
}

}  // namespace
}  // namespace engine::nrbf
