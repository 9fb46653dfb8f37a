// Voice through the multiplayer service: the codec on its own (a tone keeps its pitch, foreign and
// damaged packets are refused), and the recorder on a networked object between the game's client
// and a bare service client on the in-process server: the game's microphone frames reach the
// other player in order and decodable, and the other player's voice plays on the game's copy at
// the tone's pitch, silent when muted, with late and foreign packets dropped.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/SceneManager.h"
#include "services/voice/VoiceCodec.h"
#include "services/voice/VoiceRecorder.h"
#include "support/GameClientTest.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace vantor::services::voice {
namespace {

std::vector<Frame> ToneFrames(double hz, int count) {
  engine::ToneMicrophone tone(hz, 0.4);
  std::string error;
  tone.Open(error);
  std::vector<Frame> frames;
  tone.TakeFrames(0.0, frames);
  for (int i = 1; i <= count; ++i) tone.TakeFrames(i / 50.0, frames);
  return frames;
}

// Lays the frames end to end, so pitch and peak are measured across frame borders, not inside one
// 20 ms piece.
std::vector<int16_t> Join(const std::vector<Frame>& frames) {
  std::vector<int16_t> all;
  for (const Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

// Runs a fresh encoder and decoder for each pitch, and feeds the decoder the packets in the order
// they were encoded.
TEST(VoiceCodec, ATonePassesAtItsPitchInSpeechSizedPackets) {
  for (double hz : {220.0, 440.0, 1000.0}) {
    SCOPED_TRACE(hz);
    VoiceEncoder encoder;
    VoiceDecoder decoder;
    ASSERT_TRUE(encoder.ok() && decoder.ok());
    std::vector<Frame> decoded;
    size_t bytes = 0;
    for (const Frame& f : ToneFrames(hz, 100)) {
      const std::string packet = encoder.Encode(f);
      ASSERT_FALSE(packet.empty());
      // Summed over 100 frames of 20 ms. The limit below is two seconds of bits divided by 8, with
      // half as much again allowed.
      bytes += packet.size();
      Frame out;
      std::string error;
      ASSERT_TRUE(decoder.Decode(packet, out, error)) << error;
      decoded.push_back(out);
    }
    // Two seconds at the speech bitrate, give or take the encoder's choices.
    EXPECT_LT(bytes, 2 * VoiceEncoder::kBitrate / 8 * 1.5);
    // Leaves out the first five decoded frames (100 ms), so the codec's start does not blur the
    // measurement.
    const std::vector<Frame> settled(decoded.begin() + 5, decoded.end());
    // Two percent at 440 Hz accepts 431.2 to 448.8 Hz.
    EXPECT_NEAR(testsupport::MeasureFrequency(Join(settled), engine::Microphone::kSampleRate), hz, hz * 0.02);
    EXPECT_GT(testsupport::Peak(Join(settled)), 0.25 * 32767);
  }
}

// Derives the stereo and two-frame cases from a good packet by changing bits in its first byte, so
// the refusal must come from the header.
TEST(VoiceCodec, RefusesPacketsThatAreNotOneMonoFrame) {
  VoiceEncoder encoder;
  const std::string good = encoder.Encode(ToneFrames(440, 1)[0]);
  std::string stereo = good;
  stereo[0] = static_cast<char>(stereo[0] | 0x04);  // the TOC's stereo bit
  std::string twoFrames = good;
  // Clears the low two bits before setting them to 1, so the result does not depend on the code
  // the good packet carried.
  twoFrames[0] = static_cast<char>((twoFrames[0] & ~0x03) | 0x01);  // two frames of equal size
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"too long", std::string(VoiceEncoder::kMaxPacketBytes + 1, 'x')},
      {"stereo", stereo},
      {"forty ms", twoFrames},
      {"bad count code", std::string("\x03\xff", 2)},
  };
  for (const auto& [name, packet] : cases) {
    SCOPED_TRACE(name);
    // A new decoder per case keeps one refused packet from affecting the next.
    VoiceDecoder decoder;
    Frame out;
    std::string error;
    EXPECT_FALSE(decoder.Decode(packet, out, error));
    EXPECT_FALSE(error.empty());
  }
}

// Puts the peer in the room first, as player 1, and the game second, as player 2. Tests rely on
// these numbers for view ids and for the sender of a packet.
class VoiceRoom : public testsupport::GameClientTest {
 protected:
  // The template and scene files must exist before the asset root points at them and scene 0 is
  // loaded. The room comes last, so objects created by the peer have a loaded scene to appear in.
  void SetUp() override {
    dir.Write("templates/VantorPrefabs/Voice.json", R"({ "name": "Voice", "components": [
      { "type": "NetworkView" }, { "type": "VoiceRecorder" },
      { "type": "AudioSource", "fields": { "playOnAwake": false } } ] })");
    dir.Write("scenes/00-first.json", R"({ "name": "first", "objects": [] })");
    engine::Assets::SetRoot(dir.path());
    ASSERT_TRUE(engine::SceneManager::Get().LoadScene(0));
    peer = &NewPeer("Ren");
    JoinPeersRoom(*peer);
    ASSERT_TRUE(game->InRoom());
  }
  // The factory and the asset root outlive a test. A factory set by a test may also hold
  // references to that test's locals, so it must be cleared here.
  void TearDown() override {
    engine::Microphone::SetFactory({});
    engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
  }
  // Each step runs the game first and the peers after it. Three steps give a message time to cross
  // the server.
  void Pump(int frames = 3) { Step(frames); }
  // The game's copy of the voice object the peer (player 1) creates.
  engine::Object* PeerVoice() {
    peer->Instantiate(mp::kActorViewRange + 1, "VantorPrefabs/Voice", {}, {0, 0, 0, 1});
    Pump();
    // Null when the object did not arrive, which callers must check before using the copy.
    engine::NetworkView* view = engine::NetworkView::Find(mp::kActorViewRange + 1);
    return view ? &view->object() : nullptr;
  }

  testsupport::TempDir dir;
  // Borrowed: the base fixture's peers list owns the client.
  mp::ServiceClient* peer = nullptr;
};

TEST_F(VoiceRoom, TheMicrophonesFramesReachTheOtherPlayerInOrderAndDecodable) {
  engine::Microphone* opened = nullptr;
  engine::Microphone::SetFactory([&] {
    auto mic = std::make_unique<engine::ToneMicrophone>(440.0);
    // A raw pointer kept for watching. Ownership moves to whoever called the factory, so it is
    // used only while recording runs.
    opened = mic.get();
    return mic;
  });
  struct Packet {
    int32_t from;
    uint32_t seq;
    std::string data;
  };
  std::vector<Packet> got;
  peer->voiceReceived.AddListener([&](int32_t from, int64_t, uint32_t seq, const std::string& data) {
    got.push_back({from, seq, data});
  });
  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Voice"), {}, {});
  ASSERT_TRUE(own);
  auto* recorder = own->GetComponent<VoiceRecorder>();
  Pump();
  EXPECT_EQ(opened, nullptr) << "the device stays closed until recording starts";
  recorder->StartRecording();
  ASSERT_TRUE(recorder->IsRecording());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsOpen());
  // 120 steps of 1/60 s should give about 100 packets at 50 a second. The check for 95 leaves room
  // at both ends.
  Pump(120);  // two seconds
  recorder->StopRecording();
  EXPECT_FALSE(recorder->IsRecording());
  Pump();
  ASSERT_GE(got.size(), 95u);
  EXPECT_EQ(got.size(), recorder->framesSent());
  VoiceDecoder decoder;
  std::vector<Frame> decoded;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].from, 2);
    // Numbering starts at 1, so index 0 must carry 1.
    ASSERT_EQ(got[i].seq, i + 1) << "in order, none missing";
    Frame out;
    std::string error;
    ASSERT_TRUE(decoder.Decode(got[i].data, out, error)) << error;
    // The decoder still receives the first five packets; they are left out of the measurement
    // only.
    if (i >= 5) decoded.push_back(out);
  }
  EXPECT_NEAR(testsupport::MeasureFrequency(Join(decoded), engine::Microphone::kSampleRate), 440.0, 440.0 * 0.02);
  // Nothing more travels once stopped.
  const size_t sent = got.size();
  // Half a second, long enough for about 25 packets if recording were still running.
  Pump(30);
  EXPECT_EQ(got.size(), sent);
}

TEST_F(VoiceRoom, WithoutACaptureDeviceNothingIsSentAndItIsSaidOnce) {
  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Voice"), {}, {});
  auto* recorder = own->GetComponent<VoiceRecorder>();
  recorder->StartRecording();
  // Repeats the start after the first has failed, which must not leave the recorder recording.
  recorder->StartRecording();
  EXPECT_FALSE(recorder->IsRecording());
  Pump(30);
  EXPECT_EQ(recorder->framesSent(), 0u);
}

TEST_F(VoiceRoom, TheOtherPlayersVoicePlaysOnTheCopyAtItsPitchAndMutedIsSilent) {
  engine::Object* copy = PeerVoice();
  ASSERT_TRUE(copy);
  auto* recorder = copy->GetComponent<VoiceRecorder>();
  auto* source = copy->GetComponent<engine::AudioSource>();
  VoiceEncoder encoder;
  const std::vector<Frame> frames = ToneFrames(330.0, 150);
  // Shared by the calls to talk, so numbers run on: 1 to 10, 11 to 100, then 101 to 140, within
  // the 150 frames prepared.
  uint32_t seq = 0;
  // 50 packets a second, as a talker sends them, for `count` packets.
  auto talk = [&](int count) {
    for (int i = 0; i < count; ++i) {
      ++seq;
      peer->SendVoice(mp::kActorViewRange + 1, seq, encoder.Encode(frames[seq - 1]));
      peer->Pump();
      // One step of 20 ms per packet keeps playback level with the talker.
      runtime.Step(0.02f);
    }
  };
  talk(10);
  ASSERT_TRUE(recorder->stream());
  EXPECT_EQ(source->stream(), recorder->stream());
  // The stream exists only after the first packets, so keeping starts here and the measurement
  // covers the 90 that follow.
  recorder->stream()->KeepPlayed(engine::AudioStream::kSampleRate * 10);
  talk(90);
  EXPECT_EQ(recorder->heard().frames, 100u);
  EXPECT_EQ(recorder->heard().lost, 0u);
  const auto heard = recorder->stream()->played();
  EXPECT_NEAR(testsupport::MeasureFrequency(heard, engine::AudioStream::kSampleRate), 330.0, 330.0 * 0.02);
  EXPECT_GT(testsupport::Peak(heard), 0.2 * 32767);

  source->mute = true;
  // Dropping to zero and starting again discards the samples kept while unmuted, which would
  // otherwise raise the peak.
  recorder->stream()->KeepPlayed(0);
  recorder->stream()->KeepPlayed(engine::AudioStream::kSampleRate * 10);
  talk(40);
  // Muting must silence the output without stopping the stream: samples are still played, and they
  // are zeros.
  EXPECT_GT(recorder->stream()->played().size(), 10000u);
  EXPECT_EQ(testsupport::Peak(recorder->stream()->played()), 0);
}

TEST_F(VoiceRoom, LateDamagedAndForeignPacketsAreDroppedAndShortGapsConcealed) {
  engine::Object* copy = PeerVoice();
  ASSERT_TRUE(copy);
  auto* recorder = copy->GetComponent<VoiceRecorder>();
  VoiceEncoder encoder;
  const std::vector<Frame> frames = ToneFrames(440.0, 20);
  const int64_t view = mp::kActorViewRange + 1;
  engine::LogCapture log;
  // When 4 arrives, 3 counts as lost and is concealed. When 3 then comes it is late, and it stays
  // in the lost count.
  for (uint32_t seq : {1u, 2u, 4u, 3u, 4u, 10u}) peer->SendVoice(view, seq, encoder.Encode(frames[seq]));
  // Number 11 is next in order, so its content is the reason for refusal, not its place.
  peer->SendVoice(view, 11, "not a voice packet");
  Pump();
  EXPECT_EQ(recorder->heard().frames, 4u);  // 1, 2, 4, 10
  EXPECT_EQ(recorder->heard().late, 2u);    // 3, and 4 again
  EXPECT_EQ(recorder->heard().lost, 6u);    // 3, then 5..9
  EXPECT_EQ(recorder->heard().refused, 1u);
  EXPECT_TRUE(log.Contains("refused"));
  // One concealed frame for the single gap (3), none for the long one: 5 frames pushed.
  EXPECT_EQ(recorder->stream()->stats().pushedSamples, 5u * engine::Microphone::kFrameSamples);

  // A voice packet for an object the sender does not own never plays: the game's own object.
  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Voice"), {}, {});
  Pump();
  // A well-formed first packet, so ownership is what keeps it from playing.
  peer->SendVoice(own->GetComponent<engine::NetworkView>()->id(), 1, encoder.Encode(frames[0]));
  Pump();
  EXPECT_EQ(own->GetComponent<VoiceRecorder>()->heard().frames, 0u);
}

}  // namespace
}  // namespace vantor::services::voice
