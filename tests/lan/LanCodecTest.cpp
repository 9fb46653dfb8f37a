// The LAN codec against literal bytes: value encodings and the two rounding rules, strings and
// their length prefix, typed and short payloads and how each style matches a code, and the checked
// decoders of every message, which refuse what an honest peer never sends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "lan/FrameCutter.h"
#include "lan/LanMessages.h"

namespace vantor {
namespace {

// Takes ints so that literals such as 0x80 or 'a' compile without a narrowing error; the cast
// keeps the low eight bits of each.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// The left operand is taken by value, so a caller's named message stays intact and nested calls
// can build a payload from left to right.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Uses the codec's own writer, so tests built on it check where a float sits and how it was
// rounded, not its byte order. Float writes the value unrounded.
Bytes F32(float v) { return LanWriter().Float(v).Take(); }
// Spelled out by hand, low byte first, so integer expectations do not depend on the writer under
// test. For example 266 gives 0A 01 00 00, and -246 gives 0A FF FF FF.
Bytes I32(int32_t v) { return B({v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff}); }

TEST(LanCodecTest, HundredthsMultiplyInSinglePrecisionAndRoundHalfToEven) {
  struct Case {
    float value;
    int32_t hundredths;
    float readBack;
  };
  // The product is rounded to float before the tie rule applies. 2.675f is slightly below 2.675,
  // yet times 100 in single precision it becomes exactly 267.5 and goes to the even 268. Likewise
  // 0.025f becomes 2.5 and goes down to 2.
  const Case cases[] = {
      {0.125f, 12, 0.12f}, {0.375f, 38, 0.38f}, {-0.125f, -12, -0.12f}, {0.015f, 2, 0.02f},
      {0.025f, 2, 0.02f},  {2.675f, 268, 2.68f}, {1.005f, 100, 1.f},    {9.876f, 988, 9.88f},
      {0.005f, 0, 0.f},    {-2.5f, -250, -2.5f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHundredths(c.value), c.hundredths) << c.value;
    EXPECT_FLOAT_EQ(FromHundredths(c.hundredths), c.readBack) << c.value;
  }
  // 3e7 * 100 is 3e9, past the int32 limit of 2147483647, while 2e7 * 100 is 2e9 and still fits.
  // NaN has no integer form, so it must be refused before any conversion.
  EXPECT_FALSE(HundredthsFit(3e7f));
  EXPECT_FALSE(HundredthsFit(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(HundredthsFit(2e7f));
}

TEST(LanCodecTest, TwoDecimalsWidenToDoubleFirst) {
  struct Case {
    float value, sent;
  };
  // In double the float's own error survives the multiplication, so near-ties fall differently
  // from ToHundredths: 2.675f gives 267.499995 and rounds to 2.67, not 2.68; 0.025f gives
  // 2.50000004 and rounds to 0.03, not 0.02. Values exact in binary, such as 0.125f, still tie to
  // even. Swapping the two rules would change the bytes sent.
  const Case cases[] = {{2.675f, 2.67f}, {0.125f, 0.12f}, {0.375f, 0.38f}, {0.005f, 0.f},
                        {0.015f, 0.01f}, {0.025f, 0.03f}, {-1.005f, -1.f}, {12.3456f, 12.35f}};
  for (const Case& c : cases) EXPECT_EQ(TwoDecimals(c.value), c.sent) << c.value;
}

TEST(LanCodecTest, StringsCarryASevenBitLengthPrefix) {
  EXPECT_EQ(LanWriter().String("").Take(), B({0}));
  EXPECT_EQ(LanWriter().String("ab").Take(), B({2, 'a', 'b'}));
  // 127 is the largest length that fits one prefix byte, hence 127 + 1 bytes in total.
  Bytes s127 = LanWriter().String(std::string(127, 'x')).Take();
  EXPECT_EQ(s127.size(), 128u);
  EXPECT_EQ(s127[0], 0x7f);
  // 128 needs a second byte: the low seven bits are 0 with the continuation bit set (0x80), then
  // 128 >> 7 = 1. That makes two prefix bytes and 128 of text.
  Bytes s128 = LanWriter().String(std::string(128, 'x')).Take();
  EXPECT_EQ(s128[0], 0x80);
  EXPECT_EQ(s128[1], 0x01);
  EXPECT_EQ(s128.size(), 130u);
  // 16384 is 2^14, the first length that needs a third prefix byte.
  Bytes s16384 = LanWriter().String(std::string(16384, 'x')).Take();
  EXPECT_EQ(Bytes(s16384.begin(), s16384.begin() + 3), B({0x80, 0x80, 0x01}));

  LanReader back(s128);
  EXPECT_EQ(back.String(), std::string(128, 'x'));
  EXPECT_EQ(back.remaining(), 0u);
}

TEST(LanCodecTest, StringReadsNeverPassTheEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Each case breaks a different check: five bytes promised with two left, a continuation bit with
  // nothing after it, a sixth prefix byte when five already cover 32 bits, and a length of
  // 0xFFFFFFFF, which is -1 as a signed int and must not slip past the bounds test.
  const Case cases[] = {
      {"length past the payload", B({5, 'a', 'b'})},
      {"prefix cut off", B({0x80})},
      {"overlong prefix", B({0x80, 0x80, 0x80, 0x80, 0x80, 0x00})},
      {"huge length", B({0xff, 0xff, 0xff, 0xff, 0x0f, 'a'})},
      {"nothing", B({})},
  };
  // The result is an optional, so a refused read stays distinct from an empty string that was read
  // correctly.
  for (const Case& c : cases) EXPECT_FALSE(LanReader(c.bytes).String()) << c.name;
  // A string over its field's cap is refused.
  Bytes long65 = LanWriter().String(std::string(65, 'n')).Take();
  // The cap is inclusive and counts the text without its prefix: 65 bytes fail a cap of 64 and
  // pass a cap of 65.
  EXPECT_FALSE(LanReader(long65).String(64));
  EXPECT_TRUE(LanReader(long65).String(65));
}

TEST(LanCodecTest, TypedPayloadsEncodeEachValueByItsType) {
  // The capture has to exist before CreateMessage runs, or the line logged for the unsupported
  // value would be missed.
  engine::LogCapture log;
  // A float travels as int32 hundredths (0.125f becomes 12) but a double as its full eight bytes.
  // The unsupported value leaves no bytes at all, so the double follows directly after the bool.
  Bytes payload = CreateMessage(NetFastEvent::HostCharacterSelected,
                                {NetValue(int32_t{7}), NetValue(0.125f), NetValue(std::string("hi")), NetValue(true),
                                 NetValue(UnsupportedValue{"Vector3"}), NetValue(1.5)});
  Bytes expected = Cat(Cat(Cat(I32(11), I32(7)), I32(12)), B({2, 'h', 'i', 1}));
  expected = Cat(expected, LanWriter().Double(1.5).Take());
  EXPECT_EQ(payload, expected);
  EXPECT_TRUE(log.Contains("Unsupported type: Vector3"));

  // The payload carries no type tags, so the reader must list the types in the order written. The
  // unsupported value has no entry here because it left nothing to read.
  auto values = ParseMessage(payload, NetFastEvent::HostCharacterSelected,
                             {ParamType::Int, ParamType::Float, ParamType::String, ParamType::Bool, ParamType::Double});
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 5u);
  EXPECT_EQ(std::get<int32_t>((*values)[0]), 7);
  EXPECT_FLOAT_EQ(std::get<float>((*values)[1]), 0.12f);
  EXPECT_EQ(std::get<std::string>((*values)[2]), "hi");
  EXPECT_TRUE(std::get<bool>((*values)[3]));
  EXPECT_EQ(std::get<double>((*values)[4]), 1.5);

  // A real whose hundredths leave the int32 range is not written.
  EXPECT_EQ(CreateMessage(NetFastEvent::StartCounter, {NetValue(1e9f)}), I32(4));
}

TEST(LanCodecTest, TypedAndShortReadersMatchTheLowByteHandBuiltReadersTheWholeCode) {
  Bytes typed = Cat(I32(266), I32(3));  // 0x10A: code 10 to typed readers only
  auto values = ParseMessage(typed, NetFastEvent::GuestCharacterSelected, {ParamType::Int});
  ASSERT_TRUE(values);
  EXPECT_EQ(std::get<int32_t>(values->front()), 3);
  EXPECT_TRUE(ParseShortMessage(typed, NetFastEvent::GuestCharacterSelected));
  // HasCode compares all 32 bits, and 266 is not 10, although both end in the byte 0A.
  EXPECT_FALSE(HasCode(typed, NetFastEvent::GuestCharacterSelected));
  // -246 is 0xFFFFFF0A, so its low byte is 10 as well; the sign of the code plays no part in the
  // match.
  EXPECT_TRUE(ParseShortMessage(I32(-246), NetFastEvent::GuestCharacterSelected));

  // No fields: the 4-byte code, and an empty list is a match.
  EXPECT_EQ(CreateMessage(NetFastEvent::PlayAgain, {}), ShortMessage(NetFastEvent::PlayAgain));
  EXPECT_EQ(ShortMessage(NetFastEvent::CleanPlayerFXs), I32(42));
  // A match without fields is a present but empty list, so a caller must test the optional and not
  // the list's size.
  auto none = ParseMessage(I32(31), NetFastEvent::PlayAgain, {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // "4 bytes or more": trailing bytes are ignored.
  EXPECT_TRUE(ParseMessage(Cat(I32(41), B({9, 9})), NetFastEvent::SyncTimers, {}));

  EXPECT_FALSE(ParseMessage(I32(9), NetFastEvent::SceneChange, {ParamType::Int}));  // field missing
  EXPECT_FALSE(ParseMessage(I32(8), NetFastEvent::SceneChange, {}));                 // other code
  EXPECT_FALSE(ParseMessage(B({9, 0, 0}), NetFastEvent::SceneChange, {}));           // no code
  EXPECT_FALSE(ParseShortMessage(B({42, 0, 0}), NetFastEvent::CleanPlayerFXs));

  engine::LogCapture log;
  // The unknown type 7 is logged and passed over, and the entry after it is still read. Two
  // requested types thus give one value, and positions in the result no longer line up with
  // positions in the request.
  auto skipped = ParseMessage(Cat(I32(9), I32(5)), NetFastEvent::SceneChange, std::vector<int>{7, 0});
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->size(), 1u);
  EXPECT_TRUE(log.Contains("Unsupported type: 7"));
}

TEST(LanCodecTest, HandBuiltMessagesHaveTheTableLayouts) {
  // 16 PlayersPositions: code, six two-decimal floats.
  Bytes positions = EncodePlayersPositions({{1.005f, 2.675f, -3.f}, {0.125f, 0.f, 5.5f}});
  Bytes expected = I32(16);
  // These floats are raw four-byte values rounded by the double rule: 1.005f becomes 1 and 2.675f
  // becomes 2.67. They are not the int32 hundredths of the typed payloads.
  for (float f : {1.f, 2.67f, -3.f, 0.12f, 0.f, 5.5f}) expected = Cat(expected, F32(f));
  EXPECT_EQ(positions, expected);

  // 2 GuestInputs: 15 bytes.
  Bytes inputs = EncodeGuestInputs({0.375f, -1.f, true, false, true});
  EXPECT_EQ(inputs, Cat(Cat(Cat(I32(2), F32(0.38f)), F32(-1.f)), B({1, 0, 1})));

  // 1 RoomData: a missing password is the single byte 0.
  Bytes advert = EncodeRoomData({1, "Room", "", "127.0.0.1"});
  EXPECT_EQ(advert, Cat(Cat(I32(1), B({4, 'R', 'o', 'o', 'm', 0, 9})), B({'1', '2', '7', '.', '0', '.', '0', '.', '1'})));
  auto room = DecodeRoomData(advert);
  ASSERT_TRUE(room);
  // An empty password and a missing one are the same byte on the wire, so the reader cannot tell
  // them apart.
  EXPECT_EQ(room->password, "");
  EXPECT_EQ(room->ip, "127.0.0.1");

  // 22 Attack: 48 bytes.
  Bytes attack = EncodeAttack({AtkName::LandFireAtk, 3, {1, 2, 3}, {0, 0, 0, 1}, 11, 0});
  // 48 is the code, attack and one int (12 bytes), three position floats (12), four rotation
  // floats (16) and two closing ints (8). The slices below therefore end at 12 and start at 40.
  EXPECT_EQ(attack.size(), 48u);
  EXPECT_EQ(Bytes(attack.begin(), attack.begin() + 12), Cat(Cat(I32(22), I32(55)), I32(3)));
  EXPECT_EQ(Bytes(attack.begin() + 40, attack.end()), Cat(I32(11), I32(0)));
  // 36 is the code and effect (8 bytes), three position floats (12) and four rotation floats (16).
  EXPECT_EQ(EncodeCreateFx({FxName::FireCircleExplotion_LM, {}, {}}).size(), 36u);
  EXPECT_EQ(EncodeAnimation({NetAnimation::FireSpecial, 8, 0.1f}), Cat(Cat(Cat(I32(15), I32(89)), I32(8)), F32(0.1f)));
  EXPECT_EQ(EncodeDrainSpecial({1, 30.f, 2}), Cat(Cat(Cat(I32(30), I32(1)), F32(30.f)), I32(2)));
  EXPECT_EQ(EncodeShieldBehavior({ShieldBehavior::Break, 1}), Cat(Cat(I32(33), I32(3)), I32(1)));
  EXPECT_EQ(EncodeAddress(NetFastEvent::JoinRoom, "1.2.3.4"), Cat(I32(6), B({7, '1', '.', '2', '.', '3', '.', '4'})));
  // This time goes out as a raw float, whereas the start counter below sends int32 hundredths, so
  // the two layouts are not interchangeable even though both are eight bytes long.
  EXPECT_EQ(EncodeTime(NetFastEvent::T1, 1.5f), Cat(I32(17), F32(1.5f)));
  // 12.345f * 100 in single precision is exactly 1234.5: the tie goes to the even 1234.
  EXPECT_EQ(EncodeStartCounter(12.345f), Cat(I32(4), I32(1234)));
  EXPECT_EQ(EncodeHostCharacterSelected({CharacterName::Amon, 3, 1, 120}),
            Cat(Cat(Cat(Cat(I32(11), I32(7)), I32(3)), I32(1)), I32(120)));
}

TEST(LanCodecTest, DecodersRoundTripAndIgnoreTrailingBytes) {
  Bytes tail = B({0xde, 0xad});
  // The decoder reads the fields it needs and does not demand an exact length, so the two extra
  // bytes do no harm.
  auto hp = DecodePlayerHp(Cat(EncodePlayerHp({1, 12.5f}), tail));
  ASSERT_TRUE(hp);
  EXPECT_EQ(hp->playerId, 1);
  EXPECT_EQ(hp->hp, 12.5f);
  auto score = DecodeScore(Cat(EncodeScore({2, 3}), tail));
  ASSERT_TRUE(score);
  EXPECT_EQ(score->points1, 3);
  // The rotation has length 2, and dividing by it gives w = 1. A zero quaternion has no length to
  // divide by and is refused in the next test.
  auto attack = DecodeAttack(EncodeAttack({AtkName::EarthSpecial_LM, 9, {1, 2, 3}, {0, 0, 0, 2}, 11, 1}));
  ASSERT_TRUE(attack);
  EXPECT_EQ(attack->attack, AtkName::EarthSpecial_LM);
  EXPECT_FLOAT_EQ(attack->rotation.w, 1.f);  // renormalised
  // Built byte by byte because a bool is encoded as 0 or 1, and this case needs a button byte of
  // 2.
  auto inputs = DecodeGuestInputs(Cat(I32(2), Cat(Cat(F32(3.f), F32(-0.5f)), B({2, 0, 0}))));
  ASSERT_TRUE(inputs);
  EXPECT_EQ(inputs->x, 1.f);  // clamped to the axis range
  EXPECT_TRUE(inputs->a);     // any non-zero byte is true
  // Charges are clamped to 0..1 instead of refused: 1.7 becomes 1 and -0.2 becomes 0.
  auto charge = DecodeSpecialCharge(Cat(Cat(I32(28), F32(1.7f)), F32(-0.2f)));
  ASSERT_TRUE(charge);
  EXPECT_EQ(charge->charge0, 1.f);
  EXPECT_EQ(charge->charge1, 0.f);
  EXPECT_EQ(DecodeTypedInt(EncodeTypedInt(NetFastEvent::SceneChange, 5), NetFastEvent::SceneChange), 5);
  EXPECT_FLOAT_EQ(*DecodeStartCounter(EncodeStartCounter(12.345f)), 12.34f);
  EXPECT_TRUE(DecodeAddress(EncodeAddress(NetFastEvent::RoomFull, "10.0.0.1"), NetFastEvent::RoomFull));
}

TEST(LanCodecTest, DecodersRefuseWhatNoHonestPeerSends) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    bool decoded;
  };
  // The encoders do not check ranges, so most bad messages can be made with them. Several values
  // sit just past a limit: attack 56 follows LandFireAtk at 55, animation 90 follows FireSpecial
  // at 89. Animation 257 has the low byte 1, so it would pass as animation 1 if the field were cut
  // to a byte.
  const Case cases[] = {
      {"animation 90", DecodeAnimation(Cat(Cat(Cat(I32(15), I32(90)), I32(8)), F32(0.1f))).has_value()},
      {"animation 256+1", DecodeAnimation(Cat(Cat(Cat(I32(15), I32(257)), I32(8)), F32(0.1f))).has_value()},
      {"negative transition", DecodeAnimation(Cat(Cat(Cat(I32(15), I32(1)), I32(8)), F32(-1.f))).has_value()},
      {"attack 56", DecodeAttack(EncodeAttack({static_cast<AtkName>(56), 0, {}, {}, 11, 0})).has_value()},
      {"zero quaternion", DecodeAttack(EncodeAttack({AtkName::BonfireAtk, 0, {}, {0, 0, 0, 0}, 11, 0})).has_value()},
      {"effect 19", DecodeCreateFx(EncodeCreateFx({static_cast<FxName>(19), {}, {}})).has_value()},
      {"NaN position", DecodePlayersPositions(EncodePlayersPositions({{nan, 0, 0}, {}})).has_value()},
      {"far position", DecodePosition(EncodePosition(NetFastEvent::HostPosition, {0, 5000.f, 0}), NetFastEvent::HostPosition).has_value()},
      {"NaN axis", DecodeGuestInputs(EncodeGuestInputs({nan, 0, false, false, false})).has_value()},
      {"infinite hp", DecodePlayerHp(EncodePlayerHp({0, inf})).has_value()},
      {"player id 2", DecodePlayerHp(EncodePlayerHp({2, 1.f})).has_value()},
      {"unblock id -1", DecodePlayerId(EncodePlayerId(NetFastEvent::Unblock, -1), NetFastEvent::Unblock).has_value()},
      {"shield behavior 4", DecodeShieldBehavior(EncodeShieldBehavior({static_cast<ShieldBehavior>(4), 0})).has_value()},
      {"score 100", DecodeScore(EncodeScore({100, 0})).has_value()},
      {"drain 0 s", DecodeDrainSpecial(EncodeDrainSpecial({0, 0.f, 1})).has_value()},
      {"drain index 3", DecodeDrainSpecial(EncodeDrainSpecial({0, 30.f, 3})).has_value()},
      {"NaN time", DecodeTime(EncodeTime(NetFastEvent::T2, nan), NetFastEvent::T2).has_value()},
      {"scene 12", DecodeTypedInt(EncodeTypedInt(NetFastEvent::SceneChange, 12), NetFastEvent::SceneChange).has_value()},
      {"character 8", DecodeTypedInt(EncodeTypedInt(NetFastEvent::GuestCharacterSelected, 8), NetFastEvent::GuestCharacterSelected).has_value()},
      {"prison id 5", DecodeTypedInt(EncodeTypedInt(NetFastEvent::BreakEarthPrison, 5), NetFastEvent::BreakEarthPrison).has_value()},
      {"host character -1", DecodeHostCharacterSelected(EncodeHostCharacterSelected({static_cast<CharacterName>(-1), 0, 0, 0})).has_value()},
      {"advert room name 65 bytes", DecodeRoomData(EncodeRoomData({1, std::string(65, 'r'), "", "1.2.3.4"})).has_value()},
      {"advert address 16 bytes", DecodeRoomData(EncodeRoomData({1, "Room", "", "1111.2222.333.44"})).has_value()},
      {"advert with another code", DecodeRoomData(Cat(I32(2), B({1, 'a', 0, 0}))).has_value()},
      {"advert code alone", DecodeRoomData(I32(1)).has_value()},
      {"hp cut short", DecodePlayerHp(Cat(I32(26), I32(0))).has_value()},
      {"hand-built 266", DecodePlayerId(Cat(I32(25 + 256), I32(0)), NetFastEvent::Unblock).has_value()},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.decoded) << c.name;
  EXPECT_TRUE(IsDottedQuad("192.168.1.20"));
  // Four parts of at most 255 are required, with no empty part, letters or surrounding spaces; the
  // address is not trimmed first.
  for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", " 1.2.3.4", "1.2.3.4 ", "a.b.c.d", ""})
    EXPECT_FALSE(IsDottedQuad(bad)) << bad;
}

TEST(LanCodecTest, FrameCutterCutsWholeFramesAndRefusesImpossibleLengths) {
  Bytes one = Frame(I32(31));
  // The length prefix counts the payload without itself: a bare code has length 4 and takes 8
  // bytes as a frame.
  EXPECT_EQ(one, Cat(I32(4), I32(31)));
  Bytes two = Frame(Cat(I32(9), I32(5)));
  Bytes both = Cat(one, two);

  // Any chunking hands out the same two payloads, each once its last byte is there.
  for (size_t split = 0; split <= both.size(); ++split) {
    FrameCutter cutter;
    std::deque<Bytes> out;
    // At split 0 this appends an empty view, which must succeed and yield nothing; at the last
    // split the second Append gets the empty one.
    ASSERT_TRUE(cutter.Append(ByteView(both).first(split), out));
    // The frames are 8 and 12 bytes long, so splits 0 to 7 yield none, 8 to 19 yield one, and 20
    // yields both.
    EXPECT_EQ(out.size(), split >= one.size() + two.size() ? 2u : split >= one.size() ? 1u : 0u) << split;
    ASSERT_TRUE(cutter.Append(ByteView(both).subspan(split), out));
    // Append adds to the queue without clearing it, so the count covers both calls.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], I32(31));
    EXPECT_EQ(out[1], Cat(I32(9), I32(5)));
    EXPECT_EQ(cutter.buffered(), 0u);
  }

  // 0 and 3 are too short for the four-byte code, and the last value is one past the limit. The
  // smallest int32 is written as a subtraction because 2147483648 does not fit an int literal.
  for (int32_t bad : {0, 3, -1, -2147483647 - 1, FrameCutter::kMaxPayload + 1}) {
    FrameCutter cutter;
    std::deque<Bytes> out;
    // Append can return false and still have added frames, so the caller must look at the queue
    // even after a refusal.
    EXPECT_FALSE(cutter.Append(Cat(one, Cat(I32(bad), I32(0))), out)) << bad;
    EXPECT_EQ(out.size(), 1u) << bad;  // the good frame before it is kept
    EXPECT_EQ(cutter.refusedLength(), bad);
    // Refusal is permanent for this cutter, even for a valid frame: after a bad length there is no
    // telling where the next frame starts.
    EXPECT_FALSE(cutter.Append(one, out));  // nothing more is cut
  }
}

TEST(LanCodecTest, EnumNamesFollowTheTables) {
  EXPECT_EQ(NetAnimationName(NetAnimation::WaterLeftAttack2), "WaterLeftAttack2");
  // The numbers are what travels in the messages, so inserting or reordering an enumerator would
  // change its meaning for the other phone.
  EXPECT_EQ(static_cast<int>(NetAnimation::WaterLeftAttack2), 30);
  EXPECT_EQ(static_cast<int>(*NetAnimationFromString("EarthPrisonFree")), 74);
  EXPECT_EQ(static_cast<int>(*NetAnimationFromString("FireSpecial")), 89);
  EXPECT_EQ(static_cast<int>(*AtkNameFromString("EarthSpecial_LM")), 35);
  EXPECT_EQ(AtkNameName(AtkName::LandFireAtk), "LandFireAtk");
  EXPECT_EQ(FxNameName(FxName::FireCircleExplotion_LM), "FireCircleExplotion_LM");
  EXPECT_FALSE(FxNameFromString("Nope"));
  EXPECT_EQ(NetFastEventName(46), "BreakEarthPrison");
  // The lookup takes a plain int, so a code past the last name gives an empty string instead of
  // reading outside the table.
  EXPECT_EQ(NetFastEventName(47), "");
  // Amon and Rina swap between the two character enums: convert by name.
  EXPECT_EQ(static_cast<int>(*CharacterEnumFromString(CharacterNameName(CharacterName::Amon))), 6);
  // Rina is 6 here while Amon is 6 in CharacterEnum, so a plain cast between the enums would turn
  // one into the other.
  EXPECT_EQ(static_cast<int>(*CharacterNameFromString(CharacterEnumName(CharacterEnum::Rina))), 6);
}

}  // namespace
}  // namespace vantor
