/*
 * Wraps one Opus encoder and one Opus decoder, each working on single fixed-size mono frames. Both
 * carry state from frame to frame, so a stream needs its own pair of objects and its frames in
 * order. If Opus cannot create its state, the pointer stays null and later calls fail softly:
 * Encode returns an empty string, Decode returns false and Conceal gives silence.
 */
#include "services/voice/VoiceCodec.h"

#include <opus.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace vantor::services::voice {

constexpr int kSampleRate = engine::Microphone::kSampleRate;
constexpr int kFrameSamples = engine::Microphone::kFrameSamples;

VoiceEncoder::VoiceEncoder() {
  int error = OPUS_OK;
  encoder_ = opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
  if (error != OPUS_OK || !encoder_) {
    engine::Log::Error(std::string("voice: no encoder (") + opus_strerror(error) + ")");
    encoder_ = nullptr;
    return;
  }
  // At 16000 bits per second a 20 ms frame takes about 320 bits, or 40 bytes, well under
  // `kMaxPacketBytes`.
  opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(kBitrate));
  opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  // Wideband reaches 8 kHz, the highest frequency that 16 kHz sampling can hold.
  opus_encoder_ctl(encoder_, OPUS_SET_BANDWIDTH(OPUS_BANDWIDTH_WIDEBAND));
  // Each frame stands alone on the wire; losses are concealed by the receiver.
  opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(0));
}

VoiceEncoder::~VoiceEncoder() {
  if (encoder_) opus_encoder_destroy(encoder_);
}

std::string VoiceEncoder::Encode(const Frame& frame) {
  if (!encoder_) return {};
  unsigned char packet[kMaxPacketBytes];
  const opus_int32 n = opus_encode(encoder_, frame.data(), kFrameSamples, packet, kMaxPacketBytes);
  if (n < 0) {
    engine::Log::Error(std::string("voice: a frame could not be encoded (") + opus_strerror(n) + ")");
    return {};
  }
  // The length is passed explicitly because a packet may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(packet), static_cast<size_t>(n));
}

VoiceDecoder::VoiceDecoder() {
  int error = OPUS_OK;
  decoder_ = opus_decoder_create(kSampleRate, 1, &error);
  if (error != OPUS_OK || !decoder_) {
    engine::Log::Error(std::string("voice: no decoder (") + opus_strerror(error) + ")");
    decoder_ = nullptr;
  }
}

VoiceDecoder::~VoiceDecoder() {
  if (decoder_) opus_decoder_destroy(decoder_);
}

// The checks before `opus_decode` read only the packet, so one refused there leaves the decoder's
// state as it was. The size check comes first because the channel query reads the first byte
// without being given a length.
bool VoiceDecoder::Decode(std::string_view packet, Frame& out, std::string& error) {
  if (!decoder_) {
    error = "no decoder";
    return false;
  }
  if (packet.empty() || packet.size() > VoiceEncoder::kMaxPacketBytes) {
    error = "a packet of " + std::to_string(packet.size()) + " bytes";
    return false;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(packet.data());
  const auto size = static_cast<opus_int32>(packet.size());
  // Only a mono packet of exactly one 20 ms frame is ours.
  if (opus_packet_get_nb_channels(data) != 1) {
    error = "not a mono packet";
    return false;
  }
  const int samples = opus_packet_get_nb_samples(data, size, kSampleRate);
  // A 10 ms packet yields 160 samples and a 40 ms one 640, both refused against the 320 of a 20 ms
  // frame. Negative values are Opus error codes.
  if (samples != kFrameSamples) {
    error = samples < 0 ? std::string("a damaged packet (") + opus_strerror(samples) + ")"
                        : "a packet of " + std::to_string(samples) + " samples";
    return false;
  }
  const int n = opus_decode(decoder_, data, size, out.data(), kFrameSamples, 0);
  if (n != kFrameSamples) {
    error = n < 0 ? std::string("a damaged packet (") + opus_strerror(n) + ")" : "a short packet";
    return false;
  }
  return true;
}

void VoiceDecoder::Conceal(Frame& out) {
  // A null packet asks Opus to extrapolate one frame from what it decoded before.
  if (!decoder_ || opus_decode(decoder_, nullptr, 0, out.data(), kFrameSamples, 0) != kFrameSamples)
    std::fill(out.begin(), out.end(), int16_t{0});
}

}  // namespace vantor::services::voice
