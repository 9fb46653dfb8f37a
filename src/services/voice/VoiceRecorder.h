#pragma once
// The voice add-on's component, on an object created through the multiplayer service.
//
// On the owner's client it is the recorder: while recording it takes the microphone's 20 ms
// frames, encodes each (VoiceCodec) and sends it to the room's other clients as a voice packet
// numbered in sequence. The microphone is opened when recording starts and closed when it stops,
// when the component is disabled and when its object ends, so the device is never held while
// nobody records. Without a capture device it says so once and sends nothing.
//
// On every other client it is the player: each packet that arrives for the copy is decoded and
// pushed into a live stream that the object's AudioSource plays (muting that source silences the
// voice). A packet older than the last one played is dropped; one or two frames missing in the
// sequence are concealed, longer gaps are left to the stream, which plays silence.
//
// Both sides report what travelled every kReportSeconds and at the end: "voice: sent N frames,
// B bytes" and "voice: heard N frames from player P, seq F..L, M lost, K late".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Component.h"
#include "services/mp/Client.h"
#include "services/voice/VoiceCodec.h"

namespace vantor::services::voice {

class VoiceRecorder : public engine::Component, public mp::VoiceReceiver {
 public:
  static constexpr double kReportSeconds = 5.0;
  static constexpr uint32_t kMaxConcealedFrames = 2;

  void StartRecording();
  void StopRecording();
  bool IsRecording() const { return mic_ != nullptr; }

  struct Heard {
    uint64_t frames = 0;   // decoded and played, in sequence order
    uint64_t lost = 0;     // numbers skipped in the sequence
    uint64_t late = 0;     // arrived after a later one (dropped)
    uint64_t refused = 0;  // not a packet of ours
    uint32_t firstSeq = 0;
    uint32_t lastSeq = 0;
  };
  const Heard& heard() const { return heard_; }
  uint64_t framesSent() const { return framesSent_; }
  uint64_t bytesSent() const { return bytesSent_; }
  // The stream this copy's voice plays through (created with the first packet).
  const std::shared_ptr<engine::AudioStream>& stream() const { return stream_; }

  void ReceiveVoice(uint32_t seq, std::string_view packet) override;

  void OnFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnQuit() override;

 private:
  void Capture();
  void Play(const Frame& frame);
  void Report();
  std::string OwnerName() const;

  std::unique_ptr<engine::Microphone> mic_;
  std::unique_ptr<VoiceEncoder> encoder_;
  std::unique_ptr<VoiceDecoder> decoder_;
  std::shared_ptr<engine::AudioStream> stream_;
  std::vector<Frame> captured_;
  uint32_t nextSeq_ = 1;
  uint64_t framesSent_ = 0;
  uint64_t bytesSent_ = 0;
  uint64_t framesDropped_ = 0;
  Heard heard_;
  double lastReportSeconds_ = 0.0;
  bool reported_ = false;
};

}  // namespace vantor::services::voice
