#pragma once
// The voice add-on's codec: each 20 ms microphone frame (16 kHz mono) becomes one Opus packet at
// a speech bitrate, and each packet that arrives becomes one frame again.
//
// Packets come from other clients, so the decoder takes them as outside input: anything that is
// not one 20 ms frame of mono audio is refused whole.
#include <string>
#include <string_view>

#include "engine/audio/Microphone.h"

struct OpusEncoder;
struct OpusDecoder;

namespace vantor::services::voice {

using Frame = engine::Microphone::Frame;

class VoiceEncoder {
 public:
  // Bits per second of the encoded speech.
  static constexpr int kBitrate = 16000;
  // A packet is never larger than this (the service carries at most 2048 bytes).
  static constexpr size_t kMaxPacketBytes = 400;

  VoiceEncoder();
  ~VoiceEncoder();
  VoiceEncoder(const VoiceEncoder&) = delete;
  VoiceEncoder& operator=(const VoiceEncoder&) = delete;

  bool ok() const { return encoder_ != nullptr; }
  // One frame as one packet; empty when the encoder failed (logged).
  std::string Encode(const Frame& frame);

 private:
  OpusEncoder* encoder_ = nullptr;
};

class VoiceDecoder {
 public:
  VoiceDecoder();
  ~VoiceDecoder();
  VoiceDecoder(const VoiceDecoder&) = delete;
  VoiceDecoder& operator=(const VoiceDecoder&) = delete;

  bool ok() const { return decoder_ != nullptr; }
  // The frame a packet carries; false (with `error`) for an empty, damaged or foreign packet.
  bool Decode(std::string_view packet, Frame& out, std::string& error);
  // A frame in place of one that never arrived, continuing the sound of the last ones.
  void Conceal(Frame& out);

 private:
  OpusDecoder* decoder_ = nullptr;
};

}  // namespace vantor::services::voice
