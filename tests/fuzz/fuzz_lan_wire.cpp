// Feeds arbitrary bytes to the LAN frame cutter (in chunks the input chooses, which must cut the
// same frames as one whole append), to every message decoder, and to the typed reader with kind
// lists taken from the input. Whatever decodes must encode to bytes that decode to the same.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "lan/FrameCutter.h"
#include "lan/LanMessages.h"

using namespace vantor;

namespace {

// Uses one input in three ways: as a byte stream for the frame cutter, as a single message for the
// decoders, and as a kind list with payload for the typed reader. A broken property calls abort,
// which the fuzzer reports as a crash. Refused input is a normal outcome, so the helpers simply
// return when a decoder yields nothing.
void CutInChunks(ByteView bytes) {
  FrameCutter whole;
  std::deque<Bytes> wholeOut;
  bool wholeOk = whole.Append(bytes, wholeOut);

  FrameCutter chunked;
  std::deque<Bytes> chunkedOut;
  bool chunkedOk = true;
  size_t at = 0;
  // The first chunk has 1 to 13 bytes, later ones 1 to 17. A first byte of 20 gives 8, then 6,
  // then 9. The + 1 keeps the size above 0, so the loop advances.
  size_t step = bytes.empty() ? 1 : bytes[0] % 13 + 1;
  while (at < bytes.size() && chunkedOk) {
    size_t n = std::min(step, bytes.size() - at);
    chunkedOk = chunked.Append(bytes.subspan(at, n), chunkedOut);
    at += n;
    step = step * 7 % 17 + 1;
  }
  // Holds for refused streams too: both cutters must refuse, having delivered the same frames up
  // to that point.
  if (wholeOk != chunkedOk || wholeOut != chunkedOut) std::abort();
  for (const Bytes& payload : wholeOut)
    if (payload.size() < 4 || payload.size() > static_cast<size_t>(FrameCutter::kMaxPayload)) std::abort();
}

// Compares the two encodings rather than the decoded values, because a float that is NaN would not
// equal itself. The input itself may differ from its re-encoding.
template <class Decode, class Encode>
void RoundTrip(ByteView bytes, Decode decode, Encode encode) {
  auto first = decode(bytes);
  if (!first) return;
  Bytes again = encode(*first);
  auto second = decode(again);
  if (!second || encode(*second) != again) std::abort();
}

void DecodeEverything(ByteView b) {
  using E = NetFastEvent;
  for (E code : {E::HostPosition, E::GuestPosition})
    RoundTrip(b, [code](ByteView d) { return DecodePosition(d, code); },
              [code](const engine::Vector3& v) { return EncodePosition(code, v); });
  RoundTrip(b, DecodeRoomData, EncodeRoomData);
  RoundTrip(b, DecodeGuestInputs, EncodeGuestInputs);
  for (E code : {E::JoinRoom, E::RoomJoined, E::RoomFull})
    RoundTrip(b, [code](ByteView d) { return DecodeAddress(d, code); },
              [code](const std::string& s) { return EncodeAddress(code, s); });
  for (E code : {E::LagPulse, E::SecondLagPulse, E::T1, E::T2, E::T3, E::T4, E::offsetTimer})
    RoundTrip(b, [code](ByteView d) { return DecodeTime(d, code); },
              [code](float t) { return EncodeTime(code, t); });
  RoundTrip(b, DecodeLagData, EncodeLagData);
  RoundTrip(b, DecodeAnimation, EncodeAnimation);
  RoundTrip(b, DecodePlayersPositions, EncodePlayersPositions);
  RoundTrip(b, DecodeAttack, EncodeAttack);
  RoundTrip(b, DecodeCreateFx, EncodeCreateFx);
  RoundTrip(b, [](ByteView d) { return DecodePlayerId(d, E::Unblock); },
            [](int32_t id) { return EncodePlayerId(E::Unblock, id); });
  RoundTrip(b, DecodePlayerHp, EncodePlayerHp);
  RoundTrip(b, DecodeSpecialCharge, EncodeSpecialCharge);
  RoundTrip(b, DecodeScore, EncodeScore);
  RoundTrip(b, DecodeDrainSpecial, EncodeDrainSpecial);
  RoundTrip(b, DecodeShieldBehavior, EncodeShieldBehavior);
  RoundTrip(b, DecodeHostCharacterSelected, EncodeHostCharacterSelected);
  // Run without a round trip, just to see that it copes with the bytes.
  DecodeStartCounter(b);
  for (E code : {E::SceneChange, E::GuestCharacterSelected, E::DestroyAtk, E::CloseEarthPrison,
                 E::CreateEarthPrison, E::BreakEarthPrison})
    RoundTrip(b, [code](ByteView d) { return DecodeTypedInt(d, code); },
              [code](int32_t v) { return EncodeTypedInt(code, v); });
  for (int code = 0; code < kNetFastEventCount; ++code) {
    ParseShortMessage(b, static_cast<E>(code));
    HasCode(b, static_cast<E>(code));
  }
}

void ParseWithKinds(ByteView b) {
  if (b.size() < 2) return;
  // Byte 0 gives the number of kinds, the next bytes the kinds, the rest is payload. With bytes
  // 11, 7, 12 there are 11 % 9 = 2 kinds, 0 and 5, and the payload starts at index 3.
  size_t count = b[0] % 9;
  if (b.size() < 1 + count) return;
  std::vector<int> kinds;
  for (size_t i = 0; i < count; ++i) kinds.push_back(b[1 + i] % 7);  // 5 and 6 are not kinds
  ByteView payload = b.subspan(1 + count);
  for (int code : {static_cast<int>(b[0]) % kNetFastEventCount}) {
    auto values = ParseMessage(payload, static_cast<NetFastEvent>(code), kinds);
    // Fewer values than kinds are accepted, more are not.
    if (values && values->size() > kinds.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so one capture serves all inputs; clearing it per input keeps the lines from piling up
  // over a long run.
  static engine::LogCapture quiet;  // the readers' log lines stay off the terminal
  quiet.Clear();
  const ByteView bytes(data, size);
  CutInChunks(bytes);
  DecodeEverything(bytes);
  ParseWithKinds(bytes);
  return 0;
}
