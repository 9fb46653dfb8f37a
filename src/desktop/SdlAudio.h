#pragma once
// SDL's audio subsystem, shared by the sound output and the microphone: each user starts it and
// stops it once (SDL counts the starts).
#include <string>

namespace desktop {

// False (with SDL's reason) when no audio driver can start. Without sound hardware only a sound
// server is tried, as asking the hardware layer would just print its complaints; SDL_AUDIODRIVER
// in the environment still decides when set.
bool StartSdlAudio(std::string& error);
void StopSdlAudio();

}  // namespace desktop
