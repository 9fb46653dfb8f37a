#pragma once
// Measures the frequency of a tone in 16-bit samples: the rising zero crossings, placed between
// samples by linear interpolation, over the span from the first to the last.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace testsupport {

// The tone's frequency in Hz at `sampleRate`; 0 when fewer than two crossings are found.
inline double MeasureFrequency(const std::vector<int16_t>& samples, int sampleRate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const int a = samples[i - 1], b = samples[i];
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / static_cast<double>(b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * static_cast<double>(sampleRate) / (last - first);
}

// The largest magnitude of the samples.
inline int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
  return peak;
}

}  // namespace testsupport
