// The LAN wire: encoding and decoding every message code (goal: decoding under 100 ns a message),
// and a loopback round trip of a short payload over the TCP link's frames and over UDP, through
// the socket layer and its network thread (goal: under 100 µs).
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/TcpConnect.h"
#include "engine/net/TcpListener.h"
#include "engine/net/UdpSocket.h"
#include "lan/FrameCutter.h"
#include "lan/LanMessages.h"

namespace {

using namespace vantor;
using E = NetFastEvent;

// Hides the payload type behind two functions, so that messages of different types fit in one
// list. decode tells only whether the bytes were accepted; the decoded value is dropped.
struct Codec {
  std::string name;
  std::function<Bytes()> encode;
  std::function<bool(ByteView)> decode;
};

template <class T>
bool Has(const std::optional<T>& v) {
  return v.has_value();
}

// Builds the list in two parts: a table for messages with sample values of their own, then loops
// over groups of codes that share one payload form. Names start with the code number, typed by
// hand in the table and taken from the enum in the loops.
std::vector<Codec> Codecs() {
  // The encoders that use p and q capture them by copy, because they run long after this function
  // has returned. q has unit length: 0.7071068 squared, twice, is about 1.
  const engine::Vector3 p{1.25f, 0.f, -3.5f};
  const engine::Quaternion q{0.f, 0.7071068f, 0.f, 0.7071068f};
  std::vector<Codec> list = {
      {"00_HostPosition", [=] { return EncodePosition(E::HostPosition, p); }, [](ByteView d) { return Has(DecodePosition(d, E::HostPosition)); }},
      {"01_RoomData", [] { return EncodeRoomData({1, "Friday room", "8264", "192.168.1.37"}); }, [](ByteView d) { return Has(DecodeRoomData(d)); }},
      {"02_GuestInputs", [] { return EncodeGuestInputs({0.5f, -1.f, true, false, false}); }, [](ByteView d) { return Has(DecodeGuestInputs(d)); }},
      {"03_GuestPosition", [=] { return EncodePosition(E::GuestPosition, p); }, [](ByteView d) { return Has(DecodePosition(d, E::GuestPosition)); }},
      {"04_StartCounter", [] { return EncodeStartCounter(12.5f); }, [](ByteView d) { return Has(DecodeStartCounter(d)); }},
      {"09_SceneChange", [] { return EncodeTypedInt(E::SceneChange, 5); }, [](ByteView d) { return Has(DecodeTypedInt(d, E::SceneChange)); }},
      {"10_GuestCharacterSelected", [] { return EncodeTypedInt(E::GuestCharacterSelected, 7); }, [](ByteView d) { return Has(DecodeTypedInt(d, E::GuestCharacterSelected)); }},
      {"11_HostCharacterSelected", [] { return EncodeHostCharacterSelected({CharacterName::Sora, 3, 1, 120}); }, [](ByteView d) { return Has(DecodeHostCharacterSelected(d)); }},
      {"14_LagData", [] { return EncodeLagData({0.03f, 0.04f}); }, [](ByteView d) { return Has(DecodeLagData(d)); }},
      {"15_Animation", [] { return EncodeAnimation({NetAnimation::Fall, 8, 0.1f}); }, [](ByteView d) { return Has(DecodeAnimation(d)); }},
      {"16_PlayersPositions", [=] { return EncodePlayersPositions({p, p}); }, [](ByteView d) { return Has(DecodePlayersPositions(d)); }},
      {"22_Attack", [=] { return EncodeAttack({AtkName::LandFireAtk, 3, p, q, 11, 0}); }, [](ByteView d) { return Has(DecodeAttack(d)); }},
      {"23_DestroyAtk", [] { return EncodeTypedInt(E::DestroyAtk, 3); }, [](ByteView d) { return Has(DecodeTypedInt(d, E::DestroyAtk)); }},
      {"24_CreateFX", [=] { return EncodeCreateFx({FxName::FireExplosion, p, q}); }, [](ByteView d) { return Has(DecodeCreateFx(d)); }},
      {"25_Unblock", [] { return EncodePlayerId(E::Unblock, 1); }, [](ByteView d) { return Has(DecodePlayerId(d, E::Unblock)); }},
      {"26_PlayerHp", [] { return EncodePlayerHp({0, 17.f}); }, [](ByteView d) { return Has(DecodePlayerHp(d)); }},
      {"28_SpecialCharge", [] { return EncodeSpecialCharge({0.5f, 0.9f}); }, [](ByteView d) { return Has(DecodeSpecialCharge(d)); }},
      {"29_Score", [] { return EncodeScore({2, 1}); }, [](ByteView d) { return Has(DecodeScore(d)); }},
      {"30_DrainSpecial", [] { return EncodeDrainSpecial({1, 30.f, 2}); }, [](ByteView d) { return Has(DecodeDrainSpecial(d)); }},
      {"33_ShieldBehavior", [] { return EncodeShieldBehavior({ShieldBehavior::Break, 1}); }, [](ByteView d) { return Has(DecodeShieldBehavior(d)); }},
  };
  // Each lambda keeps its own copy of code, so encoder and decoder agree on it after the loop has
  // moved on.
  for (E code : {E::JoinRoom, E::RoomJoined, E::RoomFull}) {
    int c = static_cast<int>(code);
    list.push_back({std::to_string(c) + "_Address", [code] { return EncodeAddress(code, "192.168.1.20"); },
                    [code](ByteView d) { return Has(DecodeAddress(d, code)); }});
  }
  for (E code : {E::LagPulse, E::SecondLagPulse, E::T1, E::T2, E::T3, E::T4, E::offsetTimer}) {
    int c = static_cast<int>(code);
    list.push_back({std::to_string(c) + "_Time", [code] { return EncodeTime(code, 12.5f); },
                    [code](ByteView d) { return Has(DecodeTime(d, code)); }});
  }
  // Same integer form as SceneChange in the table, here with the value 1.
  for (E code : {E::CloseEarthPrison, E::CreateEarthPrison, E::BreakEarthPrison}) {
    int c = static_cast<int>(code);
    list.push_back({std::to_string(c) + "_PrisonId", [code] { return EncodeTypedInt(code, 1); },
                    [code](ByteView d) { return Has(DecodeTypedInt(d, code)); }});
  }
  // The codes that are the code alone (typed, short and hand-built tests).
  for (E code : {E::Timer, E::PlayAgain, E::TimeOut, E::TCPTest, E::UDPTest, E::TCPHostTest, E::TCPGuestTest,
                 E::UDPHostTest, E::UDPGuestTest, E::SyncTimers, E::CleanPlayerFXs}) {
    // There is no value to unpack, so the decoder gives a plain bool and needs no Has.
    int c = static_cast<int>(code);
    list.push_back({std::to_string(c) + "_CodeOnly", [code] { return ShortMessage(code); },
                    [code](ByteView d) { return ParseShortMessage(d, code); }});
  }
  return list;
}

// The flag exists for its initializer, which registers an encode and a decode benchmark per codec
// during static initialization, before main runs them. A new entry in Codecs() therefore needs no
// BENCHMARK line.
const bool kRegistered = [] {
  for (const Codec& codec : Codecs()) {
    // The codec is captured by copy: the list from Codecs() is gone once this loop ends, while the
    // benchmark bodies run later.
    benchmark::RegisterBenchmark(("BM_LanEncode/" + codec.name).c_str(), [codec](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(codec.encode());
    });
    benchmark::RegisterBenchmark(("BM_LanDecode/" + codec.name).c_str(), [codec](benchmark::State& state) {
      // Encoded once outside the loop, so that only decoding is timed.
      const Bytes payload = codec.encode();
      // Without this check a rejected payload would be timed as if it were a normal decode. After
      // SkipWithError the timed loop below makes no passes.
      if (!codec.decode(payload)) state.SkipWithError("payload does not decode");
      for (auto _ : state) benchmark::DoNotOptimize(codec.decode(payload));
    });
  }
  return true;
}();

void BM_LanFrameCutter(benchmark::State& state) {
  Bytes stream;
  // Sixteen equal frames back to back in one buffer, so a single Append has to find every boundary
  // itself.
  for (int i = 0; i < 16; ++i) {
    Bytes frame = Frame(EncodePlayerHp({0, 17.f}));
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  std::deque<Bytes> out;
  for (auto _ : state) {
    // A new cutter per pass starts with no bytes held over from the last one; its construction is
    // part of the measured time.
    FrameCutter cutter;
    cutter.Append(stream, out);
    // Emptied each pass, or the queue would grow with the iteration count.
    out.clear();
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_LanFrameCutter);

void BM_LanTcpRoundTrip(benchmark::State& state) {
  engine::net::TcpListener listener;
  std::string error;
  // Port 0 lets the system pick a free port, which listener.port() then gives to the client.
  if (!listener.Listen("127.0.0.1", 0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto connect = engine::net::TcpConnect::Start("127.0.0.1", listener.port(), 3.0);
  // Both ends have to be ready: the loop goes on while the connect is pending or the listener has
  // nothing to accept, since TakeStream and Accept follow at once.
  while (connect.state() == engine::net::TcpConnect::State::Pending || !listener.Pending()) {
  }
  engine::net::TcpStream client = connect.TakeStream();
  engine::net::TcpStream server = listener.Accept();
  const Bytes frame = Frame(ShortMessage(E::TCPTest));
  std::vector<uint8_t> buffer(1024);
  for (auto _ : state) {
    client.Write(frame);
    // TCP keeps no message boundaries, so a read may bring only part of the frame. Each read
    // writes behind the bytes already there, and a count of 0 just means another try.
    size_t got = 0;
    while (got < frame.size()) got += server.Read({buffer.data() + got, buffer.size() - got}).count;
    // The answer is the same prepared frame, not the bytes received. The client reads all of it
    // before the next pass, so no leftover bytes count towards a later round trip.
    server.Write(frame);
    got = 0;
    while (got < frame.size()) got += client.Read({buffer.data() + got, buffer.size() - got}).count;
  }
}
// Wall-clock time is what matters here, as part of the work happens on the network thread, outside
// this thread's CPU time.
BENCHMARK(BM_LanTcpRoundTrip)->UseRealTime();

void BM_LanUdpRoundTrip(benchmark::State& state) {
  engine::net::UdpSocket a, b;
  engine::net::UdpSocket::Options options;
  options.localAddress = "127.0.0.1";
  std::string error;
  // Each socket gets its own free port on loopback, and the sends below address the other one
  // through port().
  if (!a.Open(0, options, &error) || !b.Open(0, options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Bytes payload = EncodeGuestInputs({0.5f, 0.f, false, false, false});
  for (auto _ : state) {
    a.Send(payload, "127.0.0.1", b.port());
    // Polls without sleeping, so no timer delay enters the result. A datagram arrives whole, so
    // one successful Receive is enough, unlike the byte counting over TCP.
    while (!b.Receive()) {
    }
    b.Send(payload, "127.0.0.1", a.port());
    while (!a.Receive()) {
    }
  }
}
BENCHMARK(BM_LanUdpRoundTrip)->UseRealTime();

}  // namespace
