/*
 * Turns a clip name into a small tone description and evaluates that description at a point in
 * time. ToneFor spends different bits of the name's hash on pitch, length, waveform and glide;
 * Sample is a pure function of the tone and the time, so a caller can ask for times in any order.
 */
#include "desktop/ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

namespace {
constexpr std::array<int, 10> kScale = {0, 3, 5, 7, 10, 12, 15, 17, 19, 22};  // two octaves, semitones
constexpr float kBase = 220.f;

// With bits % 10 = 3 the step is 7 semitones; one octave down gives 220 * 2^(7/12 - 1), about 165
// Hz.
float Note(uint32_t bits, int octaveShift) {
  const int step = kScale[bits % kScale.size()];
  return kBase * std::pow(2.f, static_cast<float>(step) / 12.f + static_cast<float>(octaveShift));
}

float Wave(int waveform, double phase) {
  const double p = phase - std::floor(phase);
  switch (waveform) {
    case 1: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case 2: return static_cast<float>(std::tanh(3.0 * std::sin(2.0 * std::numbers::pi * p)) * 0.7);
    default: return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
  }
}
}  // namespace

uint32_t ToneSynth::Hash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

Tone ToneSynth::ToneFor(std::string_view clipName, bool looping) {
  const uint32_t h = Hash(clipName);
  Tone t;
  if (looping) {
    t.phrase = true;
    t.noteCount = 4;
    for (int i = 0; i < 4; ++i) t.notes[static_cast<size_t>(i)] = Note(h >> (i * 5), -1);
    t.noteSeconds = 0.32f + static_cast<float>((h >> 20) % 4) * 0.06f;
    // Six note lengths for four notes: at 0.32 s a note, sound ends at 1.28 s and silence lasts
    // until 1.92 s.
    t.seconds = t.noteSeconds * 6.f;  // four notes and a rest
    t.waveform = 0;
    return t;
  }
  t.noteCount = 1 + static_cast<int>((h >> 3) % 2);
  for (int i = 0; i < t.noteCount; ++i) t.notes[static_cast<size_t>(i)] = Note(h >> (i * 7 + 4), 1);
  t.noteSeconds = 0.06f + static_cast<float>((h >> 12) % 5) * 0.02f;
  t.seconds = t.noteSeconds * static_cast<float>(t.noteCount);
  t.waveform = static_cast<int>((h >> 16) % 3);
  // The remainder 0..8 is centred on 0, so the glide runs from -0.24 to 0.24.
  t.glide = (static_cast<float>((h >> 24) % 9) - 4.f) * 0.06f;
  return t;
}

float ToneSynth::Sample(const Tone& tone, double s) {
  // The negated comparisons also turn NaN into silence.
  if (!(s >= 0.0) || s >= tone.seconds || tone.noteCount < 1 || !(tone.noteSeconds > 0.f)) return 0.f;
  const int index = static_cast<int>(s / tone.noteSeconds);
  if (index >= tone.noteCount) return 0.f;
  const double local = s - static_cast<double>(index) * tone.noteSeconds;
  const double u = local / tone.noteSeconds;  // 0..1 through the note
  // The phase below is the integral of f * (1 + glide * u); multiplying f by the time directly
  // would bend the pitch twice as far.
  const double f = tone.notes[static_cast<size_t>(index)];
  // Phase of a frequency that glides linearly by `glide` over the note.
  const double phase = f * (local + 0.5 * tone.glide * local * u);
  double envelope;
  if (tone.phrase) {
    envelope = std::min(1.0, u / 0.15) * std::min(1.0, (1.0 - u) / 0.3);
  } else {
    // A 4 ms rise avoids a click at the start; the decay reaches e^-4, about 0.02, at the note's
    // end.
    envelope = std::min(1.0, local / 0.004) * std::exp(-4.0 * u);
  }
  return static_cast<float>(envelope) * Wave(tone.waveform, phase);
}

}  // namespace desktop
