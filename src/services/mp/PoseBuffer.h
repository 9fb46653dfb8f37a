#pragma once
// The latest poses of another player's object, stamped with the owner's server time, and where
// its copy stands at a given server time: between two samples by interpolation (slerp for the
// rotation), before the oldest at the oldest, after the newest carried on at the last samples'
// speed for at most kMaxExtrapolationMs, then held. Server times wrap; they are compared by
// signed difference. A sample not newer than the newest starts the buffer anew.
#include <cstdint>
#include <deque>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor::services::mp {

class PoseBuffer {
 public:
  static constexpr size_t kSamples = 3;
  static constexpr int32_t kMaxExtrapolationMs = 100;

  struct Pose {
    int32_t serverMs = 0;
    engine::Vector3 position;
    engine::Quaternion rotation;
  };

  // Keeps `pose` as the newest sample, the oldest beyond kSamples dropped.
  void Add(const Pose& pose);
  // Forgets every sample but `pose`.
  void Reset(const Pose& pose);
  bool empty() const { return poses_.empty(); }
  const Pose& newest() const { return poses_.back(); }

  // The pose at `serverMs`; the newest sample's pose when only one is kept. Not for an empty buffer.
  Pose At(int32_t serverMs) const;

 private:
  std::deque<Pose> poses_;
};

}  // namespace vantor::services::mp
