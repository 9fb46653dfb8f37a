/*
 * Keeps one generator for the process behind a mutex and maps its 64-bit draws to integers and
 * floats. Each public call that touches the generator takes g_mutex first, and Source and
 * UnitLocked rely on their caller holding it. Seed and SetState replace the four state words,
 * while the drawing calls step them through Next.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 63, since shifting a 64-bit value by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

class Generator {
 public:
  Generator() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    Seed(static_cast<uint64_t>(now) ^ Rotl(static_cast<uint64_t>(steady), 32));
  }

  void Seed(uint64_t seed) {
    // SplitMix advances seed through its reference, so the four words differ.
    for (uint64_t& word : s_) word = SplitMix(seed);
  }

  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  Random::StateWords s_{};
};

std::mutex g_mutex;

Generator& Source() {
  static Generator generator;
  return generator;
}

// Top 24 bits over 2^24 - 1: every step the same size, and both 0 and 1 reachable.
float UnitLocked() {
  // The shift leaves 24 bits, which a float holds exactly; the largest, 16777215, gives exactly 1.
  return static_cast<float>(Source().Next() >> 40) / 16777215.0f;
}

}  // namespace

void Random::Seed(uint64_t seed) {
  std::lock_guard lock(g_mutex);
  Source().Seed(seed);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Unbiased multiply-and-reject on 32-bit draws (the span of two ints fits in 32 bits).
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  std::lock_guard lock(g_mutex);
  uint64_t product = (Source().Next() >> 32) * span;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < span) {
    // Low halves under the threshold are redrawn so that each result has equally many draws. For
    // span 10 it is (2^32 - 10) % 10 = 6, so low halves 0 to 5 are rejected.
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      product = (Source().Next() >> 32) * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return min;
  float t;
  {
    std::lock_guard lock(g_mutex);
    t = UnitLocked();
  }
  // In double so that wide ranges do not overflow; clamped so rounding never leaves the range.
  const double lo = min;
  // A descending range works too: min 2, max -2 and t 0.25 give 1.
  const double value = lo + static_cast<double>(t) * (static_cast<double>(max) - lo);
  const float result = static_cast<float>(value);
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value() {
  std::lock_guard lock(g_mutex);
  return UnitLocked();
}

Random::StateWords Random::State() {
  std::lock_guard lock(g_mutex);
  return Source().s_;
}

void Random::SetState(const StateWords& state) {
  if (state == StateWords{}) {
    Log::Warning("random: refused an all-zero generator state");
    return;
  }
  std::lock_guard lock(g_mutex);
  Source().s_ = state;
}

}  // namespace engine
