// The state stream's payloads: what the owner writes reads back the same, and a reader refuses
// anything else whole.
#include "services/mp/StateStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace vantor::services::mp {
namespace {

// Holds one value of each of four kinds, so a round trip covers int, float, bool and vector. The
// rotation has length one: 0.7071068 squared, twice, is about 1.
StateSample Sample() {
  StateSample s;
  s.serverMs = -123456;  // the server's clock wraps
  s.position = {1.5f, -2.f, 10000.f};
  s.rotation = {0.f, 0.7071068f, 0.f, 0.7071068f};
  s.values = {int32_t{9}, 0.25f, true, Vec3{1, 2, 3}};
  return s;
}

// Gives the float's four bytes as they lie in memory, for splicing into a payload.
std::string Float(float f) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &f, 4);
  return out;
}

TEST(StateStream, WhatTheOwnerWritesReadsBackTheSame) {
  std::string error;
  // The default sample covers a payload without the four values.
  for (const StateSample& s : {Sample(), StateSample{}}) {
    const auto payload = WriteState(s, error);
    ASSERT_TRUE(payload) << error;
    const auto back = ReadState(*payload, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, s);
  }
  // Exactly the maximum must pass; the next test adds one more and expects a refusal.
  StateSample full;
  full.values.assign(kMaxObservedValues, Vec3{1, 1, 1});
  ASSERT_TRUE(WriteState(full, error)) << error;
}

TEST(StateStream, TheWriterRefusesWhatNoReaderWouldTake) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string error;
  StateSample s = Sample();
  s.position[1] = nan;
  EXPECT_FALSE(WriteState(s, error));
  // Starting again from a good sample leaves one fault per check.
  s = Sample();
  s.values.push_back(std::numeric_limits<float>::infinity());
  EXPECT_FALSE(WriteState(s, error));
  s = Sample();
  s.values.assign(kMaxObservedValues + 1, int32_t{1});
  EXPECT_FALSE(WriteState(s, error));
}

TEST(StateStream, TheReaderRefusesMalformedSamplesWhole) {
  std::string error;
  const std::string good = *WriteState(Sample(), error);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Header: 4 bytes time, 12 position, 16 rotation, then the count at offset 32.
  const std::string noRotation = good.substr(0, 16) + Float(0) + Float(0) + Float(0) + Float(0) + good.substr(32);
  struct Case {
    const char* what;
    std::string data;
  };
  // Each case spoils the good payload in one respect. The byte at offset 32 is the count, and each
  // value starts with a kind byte: {1, 9, ...} announces one value of kind 9, and {1, 3, 2} a bool
  // holding 2.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut in the header", good.substr(0, 20)},
      {"cut in a value", good.substr(0, good.size() - 1)},
      {"a byte after the last value", good + "x"},
      {"a position that is not a number", good.substr(0, 4) + Float(nan) + good.substr(8)},
      {"a rotation of no length", noRotation},
      {"more values than allowed", good.substr(0, 32) + std::string(1, char(kMaxObservedValues + 1))},
      {"a value of an unknown kind", good.substr(0, 32) + std::string{char(1), char(9), 0, 0, 0, 0}},
      {"a bool that is neither 0 nor 1", good.substr(0, 32) + std::string{char(1), char(3), char(2)}},
      {"beyond the size of a state", good + std::string(kMaxStateBytes, '\0')},
  };
  for (const Case& c : cases) {
    // Cleared each time so that a message left by the previous case can't satisfy the check below.
    error.clear();
    EXPECT_FALSE(ReadState(c.data, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace vantor::services::mp
