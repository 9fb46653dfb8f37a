/*
 * Starts and stops SDL's audio subsystem, steering SDL to sound servers when the sound device
 * directory is missing.
 */
#include "desktop/SdlAudio.h"

#include <SDL.h>

#include <filesystem>

namespace desktop {

bool StartSdlAudio(std::string& error) {
  std::error_code ec;
  // The error_code overload keeps a failed check from throwing; it counts as no hardware.
  if (!std::filesystem::exists("/dev/snd", ec)) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void StopSdlAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

}  // namespace desktop
