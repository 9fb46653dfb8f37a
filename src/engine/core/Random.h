#pragma once
// The process-wide random source: xoshiro256** seeded through splitmix64, with its own mapping to
// ranges, so a seed gives the same values with every compiler and on every platform. Until Seed
// is called it starts from the clock, so games differ.
#include <array>
#include <cstdint>

namespace engine {

class Random {
 public:
  using StateWords = std::array<uint64_t, 4>;

  static void Seed(uint64_t seed);
  // An integer in [min, max): the upper bound is never returned. Gives min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both ends included (also when max < min: between the two). Gives min
  // when either bound is not finite.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();

  // The generator position, to replay a sequence. An all-zero state is refused (logged) because
  // the generator would then only produce zeros.
  static StateWords State();
  static void SetState(const StateWords& state);
};

}  // namespace engine
