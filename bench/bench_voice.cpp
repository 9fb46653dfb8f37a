// What one talker of voice chat costs on the wire: a second of sound (a steady tone, and a
// speech-like signal: a voiced buzz whose pitch glides and whose loudness rises and falls at the
// pace of syllables, with breath noise) encoded into 50 Opus packets at the speech bitrate and
// framed as the service's voice messages. Counters, per second of talking:
//   payload_Bps   the Opus packets alone
//   sent_Bps      the talker's voice frames to the server
//   relayed_Bps   the server's voice frames to each listener (they carry the sender)
//   on_link_Bps   sent_Bps with a TLS record and TCP/IPv4 headers for every frame, the most it takes
//                 when each frame leaves alone (frames written together share them)
// The time per iteration is the encoding of that second of sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/audio/Microphone.h"
#include "services/mp/Protocol.h"
#include "services/voice/VoiceCodec.h"

namespace {

using vantor::services::voice::Frame;
using vantor::services::voice::VoiceEncoder;
namespace mp = vantor::services::mp;

constexpr int kRate = engine::Microphone::kSampleRate;
// A TLS 1.3 record's header, tag and content type, and the TCP and IPv4 headers without options.
constexpr double kRecordAndPacketBytes = 22 + 40;

std::vector<Frame> Tone() {
  engine::ToneMicrophone tone(220.0, 0.3);
  std::string error;
  tone.Open(error);
  std::vector<Frame> frames;
  tone.TakeFrames(0.0, frames);
  tone.TakeFrames(1.0, frames);
  return frames;
}

std::vector<Frame> SpeechLike() {
  std::mt19937 random(7);
  std::normal_distribution<double> breath(0.0, 0.02);
  std::vector<Frame> frames(engine::Microphone::kFramesPerSecond);
  double phase = 0.0;
  for (int n = 0; n < kRate; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double pitch = 130.0 + 40.0 * std::sin(2 * std::numbers::pi * 1.3 * t);
    phase += 2 * std::numbers::pi * pitch / kRate;
    double buzz = 0.0;
    for (int h = 1; h <= 12; ++h) buzz += std::sin(h * phase) / h;
    const double syllables = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4.0 * t);
    const double s = 0.2 * syllables * buzz + breath(random);
    frames[n / engine::Microphone::kFrameSamples][n % engine::Microphone::kFrameSamples] =
        static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
  }
  return frames;
}

void Talker(benchmark::State& state, const std::vector<Frame>& second) {
  size_t payload = 0, sent = 0, relayed = 0;
  for (auto _ : state) {
    VoiceEncoder encoder;
    payload = sent = relayed = 0;
    uint32_t seq = 0;
    for (const Frame& frame : second) {
      mp::Message m;
      m.type = mp::MsgType::Voice;
      m.view = 2 * mp::kActorViewRange + 4;
      m.seq = ++seq;
      m.data = encoder.Encode(frame);
      m.hasData = true;
      payload += m.data.size();
      sent += mp::EncodeFrame(m).size();
      m.type = mp::MsgType::VoiceRelay;
      m.from = 2;
      relayed += mp::EncodeFrame(m).size();
    }
    benchmark::DoNotOptimize(sent);
  }
  state.counters["payload_Bps"] = static_cast<double>(payload);
  state.counters["sent_Bps"] = static_cast<double>(sent);
  state.counters["relayed_Bps"] = static_cast<double>(relayed);
  state.counters["on_link_Bps"] = static_cast<double>(sent) + kRecordAndPacketBytes * static_cast<double>(second.size());
}

void BM_VoiceTalkerTone(benchmark::State& state) { Talker(state, Tone()); }
void BM_VoiceTalkerSpeechLike(benchmark::State& state) { Talker(state, SpeechLike()); }

BENCHMARK(BM_VoiceTalkerTone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoiceTalkerSpeechLike)->Unit(benchmark::kMillisecond);

}  // namespace
