#pragma once
// The desktop's capture device for voice chat: SDL's default recording device, opened at 16 kHz
// mono 16-bit (SDL converts from what the device gives). Captured audio is queued by SDL and taken
// on the main thread in whole 20 ms frames. The device is open only between Open and Close.
#include <SDL_audio.h>

#include "engine/audio/Microphone.h"

namespace desktop {

class SdlMicrophone : public engine::Microphone {
 public:
  SdlMicrophone() = default;
  ~SdlMicrophone() override { Close(); }
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  bool Open(std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  void TakeFrames(double realSeconds, std::vector<Frame>& out) override;

  // Makes SDL's recording device the process's microphone.
  static void Install();

 private:
  SDL_AudioDeviceID device_ = 0;
  engine::FrameAssembler assembler_;
};

}  // namespace desktop
