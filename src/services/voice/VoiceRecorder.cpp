/*
 * Sends the owner's voice and plays it on the other clients. While `mic_` is set, OnFrame drains
 * the microphone through the encoder into numbered packets. ReceiveVoice orders arriving packets
 * by those numbers, decodes them, fills short gaps and pushes the result into the stream. Both
 * directions keep running totals that Report logs.
 */
#include "services/voice/VoiceRecorder.h"

#include <atomic>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "engine/reflect/Reflection.h"

namespace vantor::services::voice {

void VoiceRecorder::StartRecording() {
  if (mic_) return;
  auto mic = engine::Microphone::Create();
  if (!mic) {
    // Shared by all recorders in the process, so the message appears once however many of them
    // try.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) engine::Log::Info("voice: no capture device; nothing is sent");
    return;
  }
  std::string error;
  if (!mic->Open(error)) {
    engine::Log::Warning("voice: the microphone could not be opened (" + error + ")");
    return;
  }
  if (!encoder_) encoder_ = std::make_unique<VoiceEncoder>();
  // Set last, after the device has opened and an encoder object exists, so Capture can use
  // `encoder_` without a check. The encoder is kept when recording stops and is reused by the next
  // start.
  mic_ = std::move(mic);
  engine::Log::Info("voice: recording");
}

void VoiceRecorder::StopRecording() {
  if (!mic_) return;
  mic_->Close();
  mic_.reset();
  engine::Log::Info("voice: recording stopped");
}

void VoiceRecorder::OnFrame() {
  if (mic_) Capture();
  const double now = engine::Time::realtimeSinceStartup();
  if (now - lastReportSeconds_ >= kReportSeconds) {
    lastReportSeconds_ = now;
    Report();
  }
}

void VoiceRecorder::Capture() {
  captured_.clear();
  mic_->TakeFrames(engine::Time::realtimeSinceStartup(), captured_);
  for (const Frame& frame : captured_) {
    const std::string packet = encoder_->Encode(frame);
    // The number is used up even if encoding or sending fails, so receivers see a gap. If frame 7
    // fails, they get 6 and then 8, and count one lost.
    const uint32_t seq = nextSeq_++;
    if (packet.empty()) continue;
    if (mp::Active().SendVoice(object(), seq, packet)) {
      ++framesSent_;
      bytesSent_ += packet.size();
    } else {
      ++framesDropped_;
    }
  }
}

void VoiceRecorder::ReceiveVoice(uint32_t seq, std::string_view packet) {
  const bool first = heard_.frames == 0 && heard_.late == 0 && heard_.lost == 0;
  // The signed difference keeps the order across wraparound: 1 after 4294967295 gives 2 and is
  // newer, while 10 after 12 gives -2 and is late. A duplicate gives 0 and is dropped as late too.
  if (!first && static_cast<int32_t>(seq - heard_.lastSeq) <= 0) {
    ++heard_.late;
    return;
  }
  if (!decoder_) decoder_ = std::make_unique<VoiceDecoder>();
  Frame frame;
  std::string error;
  if (!decoder_->Decode(packet, frame, error)) {
    if (heard_.refused++ == 0) engine::Log::Warning("voice: a packet from " + OwnerName() + " refused: " + error);
    // `lastSeq` stays put, so the refused number counts as lost when the next good packet arrives.
    // Only the first refusal is logged.
    return;
  }
  if (first) {
    heard_.firstSeq = seq;
  } else {
    // With 9 heard last, 12 leaves two missing and two fillers are pushed ahead of its frame; 13
    // leaves three, which are counted but not concealed.
    const uint32_t missing = seq - heard_.lastSeq - 1;
    heard_.lost += missing;
    if (missing > 0 && missing <= kMaxConcealedFrames) {
      Frame filler;
      for (uint32_t i = 0; i < missing; ++i) {
        decoder_->Conceal(filler);
        Play(filler);
      }
    }
  }
  heard_.lastSeq = seq;
  ++heard_.frames;
  Play(frame);
}

void VoiceRecorder::Play(const Frame& frame) {
  if (!stream_) stream_ = std::make_shared<engine::AudioStream>();
  auto* source = GetComponent<engine::AudioSource>();
  // Checked for each frame, so a source that is enabled later, or was given another stream, is
  // attached to the voice again.
  if (source && source->isActiveAndEnabled() && source->stream() != stream_) source->PlayStream(stream_);
  stream_->Push(frame.data(), frame.size());
}

std::string VoiceRecorder::OwnerName() const {
  // The view keeps its owner after the room is gone, so the last report still names the talker.
  const auto* view = GetComponent<engine::NetworkView>();
  return "player " + std::to_string(view ? view->ownerActor() : 0);
}

// The figures are totals since the component was created, not per interval. A side that has sent
// or heard nothing logs nothing.
void VoiceRecorder::Report() {
  if (framesSent_ > 0 || framesDropped_ > 0)
    engine::Log::Info("voice: sent " + std::to_string(framesSent_) + " frames, " + std::to_string(bytesSent_) +
                      " bytes, " + std::to_string(framesDropped_) + " dropped");
  if (heard_.frames > 0)
    engine::Log::Info("voice: heard " + std::to_string(heard_.frames) + " frames from " + OwnerName() + ", seq " +
                      std::to_string(heard_.firstSeq) + ".." + std::to_string(heard_.lastSeq) + ", " +
                      std::to_string(heard_.lost) + " lost, " + std::to_string(heard_.late) + " late");
}

void VoiceRecorder::OnDisabled() { StopRecording(); }

void VoiceRecorder::OnDestroyed() {
  StopRecording();
  // OnQuit may already have given the final report; the flag prevents a second one.
  if (!reported_) Report();
  reported_ = true;
}

void VoiceRecorder::OnQuit() {
  StopRecording();
  Report();
  reported_ = true;
}

}  // namespace vantor::services::voice

using vantor::services::voice::VoiceRecorder;

ENGINE_REFLECT(VoiceRecorder) {
  Method("StartRecording", &VoiceRecorder::StartRecording);
  Method("StopRecording", &VoiceRecorder::StopRecording);
}
