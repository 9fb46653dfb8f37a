#pragma once
// Sounds made up from a clip's name, as the project has no sound files: the same name always
// gives the same sound. A one-shot clip is a short chirp of one or two notes with a quick decay; a
// looping clip (music) is a soft phrase of four notes and a rest that repeats. Notes come from a pentatonic
// scale, so that sounds played together do not clash.
#include <array>
#include <cstdint>
#include <string_view>

namespace desktop {

struct Tone {
  std::array<float, 4> notes{};  // Hz
  int noteCount = 1;
  float noteSeconds = 0.1f;
  float seconds = 0.2f;  // one pass
  int waveform = 0;      // 0 sine, 1 triangle, 2 soft square
  float glide = 0.f;     // pitch change over a note, as a fraction of its frequency
  bool phrase = false;   // looping music phrase (soft attack, long notes)
};

class ToneSynth {
 public:
  // FNV-1a of the name: the seed of its sound.
  static uint32_t Hash(std::string_view name);
  static Tone ToneFor(std::string_view clipName, bool looping);
  // The sound at `seconds` into a pass (0 outside it), -1..1.
  static float Sample(const Tone& tone, double seconds);
};

}  // namespace desktop
