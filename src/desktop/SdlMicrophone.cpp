/*
 * Records through SDL's queue: Open starts the audio subsystem and the device, TakeFrames drains
 * the queue through the assembler, and Close undoes both steps. A nonzero device_ means that this
 * object holds one start of the subsystem.
 */
#include "desktop/SdlMicrophone.h"

#include <SDL.h>

#include <array>

#include "desktop/SdlAudio.h"
#include "engine/core/Log.h"

namespace desktop {

bool SdlMicrophone::Open(std::string& error) {
  if (device_) return true;
  if (!StartSdlAudio(error)) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kFrameSamples;
  want.callback = nullptr;  // queued: taken with SDL_DequeueAudio
  SDL_AudioSpec have{};
  // The last 0 allows no format change, so SDL converts and the samples stay as asked.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    // Close returns early without a device, so the start must be given back here.
    StopSdlAudio();
    return false;
  }
  assembler_.Clear();
  // SDL opens devices paused; nothing is queued before this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlMicrophone::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  StopSdlAudio();
}

void SdlMicrophone::TakeFrames(double, std::vector<Frame>& out) {
  if (!device_) return;
  std::array<int16_t, 2048> buffer;
  for (;;) {
    const Uint32 bytes = SDL_DequeueAudio(device_, buffer.data(), sizeof buffer);
    if (bytes == 0) break;
    assembler_.Append(buffer.data(), bytes / sizeof(int16_t), out);
  }
}

void SdlMicrophone::Install() {
  engine::Microphone::SetFactory([] { return std::make_unique<SdlMicrophone>(); });
}

}  // namespace desktop
