/*
 * Checks the wire format from both directions. Messages built as structs are encoded and decoded
 * again, and bodies written byte by byte in MessagePack test what the encoder would not produce.
 * Decoding depends on who sent the body, so a message type that is fine from the server is refused
 * from a client. The splitter sits in front of this and cuts a byte stream into the bodies that
 * the decoder takes.
 */
#include "services/mp/Protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantor::services::mp {
namespace {

// Skips the length header that EncodeFrame puts in front. The span points into the frame, so it
// must not outlive it; a temporary frame lasts until the end of the full expression, which is
// enough for a nested DecodeBody call. The frame must hold at least the header, or the size would
// wrap around.
std::span<const uint8_t> BodyOf(const std::string& frame) {
  return {reinterpret_cast<const uint8_t*>(frame.data()) + kFrameHeaderBytes,
          frame.size() - kFrameHeaderBytes};
}
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

Message RoundTrip(const Message& m, Sender sender) {
  const DecodeResult r = DecodeBody(BodyOf(EncodeFrame(m)), sender);
  EXPECT_TRUE(r.message) << r.error;
  // After a failed decode an empty Message is returned, so the caller's comparison fails instead
  // of reading an empty optional.
  return r.message.value_or(Message{});
}

TEST(MpProtocol, MessagesOfBothSidesSurviveTheWire) {
  Message call;
  call.type = MsgType::Call;
  call.view = 4001;
  call.method = "ShakeCameraOnline";
  // One argument of each kind. 2^40 does not fit in 32 bits, and the accented letter takes two
  // bytes in UTF-8.
  call.args = {1.5f, int32_t{-7}, int64_t{1} << 40, true, std::string("héllo"), Vec3{1, 2, 3}};
  call.to = CallTarget::Player;
  call.targetActor = 2;

  Message joined;
  joined.type = MsgType::JoinedRoom;
  joined.name = "1234";
  joined.me = 3;
  joined.master = 1;
  joined.players = {{1, "A", {{"Scene", int32_t{4}}}}, {3, "C", {{"Damage", 0.25f}}}};
  joined.roomProps = {{"Stage", int32_t{2}}, {"Name", std::string("x")}};
  joined.maxPlayers = 64;
  joined.visible = false;

  Message created;
  created.type = MsgType::ObjCreated;
  created.from = 2;
  created.view = 2000001;
  created.path = "VantorPrefabs/Sora";
  created.position = {0, 0, -10};
  created.rotation = {0, 1, 0, 0};
  created.hasData = true;
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  created.data = std::string("\x00\x01\xff", 3);

  EXPECT_EQ(RoundTrip(call, Sender::Client), call);
  EXPECT_EQ(RoundTrip(joined, Sender::Server), joined);
  EXPECT_EQ(RoundTrip(created, Sender::Server), created);

  // Float arguments stay 32-bit floats on the wire (0xca), not 64-bit ones.
  Message one;
  one.type = MsgType::CallRelay;
  one.from = 1;
  one.view = 1;
  one.method = "SetDamageOnline";
  one.args = {0.1f};
  EXPECT_NE(EncodeFrame(one).find('\xca'), std::string::npos);
  EXPECT_EQ(EncodeFrame(one).find('\xcb'), std::string::npos);
}

TEST(MpProtocol, DeepNestingIsRefusedWithoutCrashing) {
  // 65 535 nested one-element arrays: a recursive parse of this overflows the stack.
  std::string deep(65535, '\x91');
  // The innermost element is a nil, which makes the body complete and well formed. Only its depth
  // is left as a reason to refuse it.
  deep.push_back('\xc0');
  const DecodeResult r = DecodeBody(Bytes(deep), Sender::Client);
  EXPECT_FALSE(r.message);
  EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
}

// A hand-written body: fixmap header, then key/value bytes.
std::string Map(int entries, const std::string& rest) {
  // The count sits in the low four bits of the header byte, so up to 15 entries. It is not checked
  // against the content, which lets a case declare more than it delivers.
  return std::string(1, static_cast<char>(0x80 | entries)) + rest;
}
// A short string header has five bits for the length, so this works for up to 31 bytes.
std::string Str(const std::string& s) { return std::string(1, static_cast<char>(0xa0 | s.size())) + s; }

TEST(MpProtocol, BadFramesAreRefusedWithACause) {
  // The two entries of a valid ping without a map header, so that a case can add entries or bytes
  // and choose the count itself.
  const std::string ping = Str("t") + '\x02' + Str("c") + '\x05';
  struct Case {
    const char* what;
    std::string body;
    Sender sender;
  };
  // Most rows are a valid body with one thing wrong, so that the named defect is what gets
  // refused. Strings with zero bytes inside are built with an explicit length. The float argument
  // is a NaN, and the oversized array claims 2147483647 elements while none follow.
  const std::vector<Case> cases = {
      {"empty", "", Sender::Client},
      {"not a map", "\x93\x01\x02\x03", Sender::Client},
      {"truncated", Map(2, Str("t") + '\x02' + Str("c")), Sender::Client},
      {"no type", Map(1, Str("c") + '\x05'), Sender::Client},
      {"unknown type", Map(1, Str("t") + '\x63'), Sender::Client},
      {"server type from a client", Map(2, Str("t") + "\xcc\x66" + Str("c") + '\x05'),
       Sender::Client},
      {"sender stamp from a client", Map(3, ping + Str("f") + '\x01'), Sender::Client},
      {"missing field", Map(1, Str("t") + '\x02'), Sender::Client},
      {"wrong field type", Map(2, Str("t") + '\x02' + Str("c") + Str("x")), Sender::Client},
      {"unknown target", Map(5, Str("t") + '\x0a' + Str("v") + '\x01' + Str("m") + Str("X") +
                                    Str("a") + '\x90' + Str("to") + '\x07'),
       Sender::Client},
      {"call to one player without a player",
       Map(5, Str("t") + '\x0a' + Str("v") + '\x01' + Str("m") + Str("X") + Str("a") + '\x90' +
                  Str("to") + '\x04'),
       Sender::Client},
      {"bad method name", Map(5, Str("t") + '\x0a' + Str("v") + '\x01' + Str("m") + Str("a b") +
                                     Str("a") + '\x90' + Str("to") + '\x00'),
       Sender::Client},
      {"non-finite float argument",
       Map(5, Str("t") + '\x0a' + Str("v") + '\x01' + Str("m") + Str("X") + Str("a") + '\x91' +
                  std::string("\xca\x7f\xc0\x00\x00", 5) + Str("to") + '\x00'),
       Sender::Client},
      {"bad utf-8 nick", Map(2, Str("t") + '\x08' + Str("nick") + Str("\xc0\xaf")), Sender::Client},
      {"declared array longer than the frame",
       Map(2, Str("t") + '\x03' + Str("n") + std::string("\xdd\x7f\xff\xff\xff", 5)),
       Sender::Client},
      {"two values", Map(2, ping) + '\x01', Sender::Client},
  };
  for (const Case& c : cases) {
    const DecodeResult r = DecodeBody(Bytes(c.body), c.sender);
    EXPECT_FALSE(r.message) << c.what;
    // A refusal must also bring a text that says why.
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  // The well-formed ping those cases start from decodes.
  EXPECT_TRUE(DecodeBody(Bytes(Map(2, ping)), Sender::Client).message);
}

TEST(MpProtocol, TextAndArgumentBoundsAreChecked) {
  Message nick;
  nick.type = MsgType::SetNick;
  // Each limit is tried from both sides where it matters: exactly at the maximum the message
  // decodes, one byte or argument more and it does not.
  nick.nick = std::string(kMaxNickBytes, 'a');
  EXPECT_TRUE(DecodeBody(BodyOf(EncodeFrame(nick)), Sender::Client).message);
  nick.nick += "a";
  EXPECT_FALSE(DecodeBody(BodyOf(EncodeFrame(nick)), Sender::Client).message);

  Message call;
  call.type = MsgType::Call;
  call.view = 1;
  call.method = "M";
  call.args.assign(kMaxArgs, int32_t{1});
  EXPECT_TRUE(DecodeBody(BodyOf(EncodeFrame(call)), Sender::Client).message);
  call.args.push_back(int32_t{1});
  EXPECT_FALSE(DecodeBody(BodyOf(EncodeFrame(call)), Sender::Client).message);

  Message props;
  props.type = MsgType::SetProps;
  props.actor = 1;
  // The encoder still writes the oversized text; it is the decoder that turns it down.
  props.props["k"] = std::string(kMaxPropTextBytes + 1, 'x');
  EXPECT_FALSE(DecodeBody(BodyOf(EncodeFrame(props)), Sender::Client).message);
  props.props["k"] = std::monostate{};  // a deletion
  EXPECT_TRUE(DecodeBody(BodyOf(EncodeFrame(props)), Sender::Client).message);

  Message state;
  state.type = MsgType::State;
  state.view = 1000001;
  state.data.assign(kMaxStateBytes + 1, 'x');
  EXPECT_FALSE(DecodeBody(BodyOf(EncodeFrame(state)), Sender::Client).message);
}

TEST(MpProtocol, SplitterCutsAStreamIntoFramesAndRefusesBadLengths) {
  Message a;
  a.type = MsgType::Ping;
  a.clientMs = 1;
  Message b = a;
  b.clientMs = 2;
  const std::string stream = EncodeFrame(a) + EncodeFrame(b);
  FrameSplitter splitter;
  std::vector<std::string> bodies;
  std::string body, error;
  for (char ch : stream) {  // one byte at a time: frames split anywhere
    splitter.Append(reinterpret_cast<const uint8_t*>(&ch), 1);
    // Next returns true with an empty body while a frame is still incomplete. False is kept for a
    // stream that cannot be continued, so waiting for more bytes is not an error.
    ASSERT_TRUE(splitter.Next(body, error));
    if (!body.empty()) bodies.push_back(body);
  }
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(DecodeBody(Bytes(bodies[1]), Sender::Client).message->clientMs, 2);

  // A frame of length zero and one just above the maximum.
  for (uint32_t length : {0u, static_cast<uint32_t>(kMaxLinkFrameBytes + 1)}) {
    FrameSplitter bad;
    std::string header(4, '\0');
    // Writes the length with its lowest byte first, as the frame header has it.
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((length >> (8 * i)) & 0xff);
    bad.Append(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    // Only the four header bytes were appended, so a bad length is refused before any of the body
    // has arrived.
    EXPECT_FALSE(bad.Next(body, error)) << length;
    EXPECT_FALSE(error.empty());
  }
}

TEST(MpProtocol, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  // A three-byte and a four-byte character, U+20AC and U+1F600.
  EXPECT_TRUE(IsValidUtf8("\xe2\x82\xac \xf0\x9f\x98\x80"));
  // These two bytes would spell "/", which has to be written as the single byte 0x2f.
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
  // The first two of the three bytes of U+20AC.
  EXPECT_FALSE(IsValidUtf8("\xe2\x82"));          // cut short
  // Would be U+110000, the first value past the end.
  EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
}

}  // namespace
}  // namespace vantor::services::mp
