#pragma once
// The state stream of a networked object: what its owner samples and every other client applies.
// A sample is the owner's server time, the object's position and rotation, then the values of the
// object's observed components in component order. On the wire it is a little-endian byte string
// of at most kMaxStateBytes:
//   int32 server ms | 3 x float32 position | 4 x float32 rotation | uint8 count |
//   count x (uint8 kind, then int32 | float32 | uint8 0/1 | 3 x float32)
// The reader takes outside input: every length, kind, float and trailing byte is checked, and a
// sample that fails any check is refused whole.
//
// Like the frame codec this depends on nothing but the standard library, so a fuzz target can
// link it alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/mp/Protocol.h"

namespace vantor::services::mp {

constexpr size_t kMaxObservedValues = 32;

// An observed component's value: int32, float32, bool or a vector of three floats.
using StateValue = std::variant<int32_t, float, bool, Vec3>;

struct StateSample {
  int32_t serverMs = 0;
  Vec3 position{};
  Quat rotation{0, 0, 0, 1};
  std::vector<StateValue> values;
  bool operator==(const StateSample&) const = default;
};

// The sample as a payload; nullopt with `error` when a float is not finite, there are more than
// kMaxObservedValues values or the payload would pass kMaxStateBytes.
std::optional<std::string> WriteState(const StateSample& sample, std::string& error);
// The sample a payload carries; nullopt with `error` for anything but a well-formed sample with
// finite floats and a rotation of non-zero length.
std::optional<StateSample> ReadState(std::string_view data, std::string& error);

}  // namespace vantor::services::mp
