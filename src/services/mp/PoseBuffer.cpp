/*
 * Keeps a short, strictly time-ordered queue of poses and computes a pose for any requested time
 * from it. `Add` guards the order that `At` divides by, and at least one pose must be present
 * before `At` is called.
 */
#include "services/mp/PoseBuffer.h"

#include <algorithm>

namespace vantor::services::mp {

namespace {

// b - a in milliseconds across a wrap of the clock.
int32_t Since(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a)); }

}  // namespace

void PoseBuffer::Add(const Pose& pose) {
  // A repeated or older stamp restarts the buffer, so neighbouring samples are always more than 0
  // ms apart and the divisions in `At` cannot hit zero.
  if (!poses_.empty() && Since(poses_.back().serverMs, pose.serverMs) <= 0) return Reset(pose);
  poses_.push_back(pose);
  while (poses_.size() > kSamples) poses_.pop_front();
}

void PoseBuffer::Reset(const Pose& pose) {
  poses_.clear();
  poses_.push_back(pose);
}

PoseBuffer::Pose PoseBuffer::At(int32_t serverMs) const {
  const Pose& oldest = poses_.front();
  if (poses_.size() == 1 || Since(oldest.serverMs, serverMs) <= 0) return {serverMs, oldest.position, oldest.rotation};
  for (size_t k = 0; k + 1 < poses_.size(); ++k) {
    const Pose& a = poses_[k];
    const Pose& b = poses_[k + 1];
    const int32_t span = Since(a.serverMs, b.serverMs);
    const int32_t into = Since(a.serverMs, serverMs);
    if (into > span) continue;
    // With samples at 1000 and 1100, a request for 1025 gives t = 0.25.
    const float t = static_cast<float>(into) / static_cast<float>(span);
    return {serverMs, engine::Vector3::Lerp(a.position, b.position, t), engine::Quaternion::Slerp(a.rotation, b.rotation, t)};
  }
  // Past the newest: on at the last two samples' speed, for a while.
  const Pose& a = poses_[poses_.size() - 2];
  const Pose& b = poses_.back();
  // With samples at 1000 and 1050 and a request for 1200, `ahead` is cut from 150 to 100, so the
  // position moves on by twice the last step.
  const int32_t ahead = std::min(Since(b.serverMs, serverMs), kMaxExtrapolationMs);
  const float perMs = 1.f / static_cast<float>(Since(a.serverMs, b.serverMs));
  return {serverMs, b.position + (b.position - a.position) * (perMs * static_cast<float>(ahead)), b.rotation};
}

}  // namespace vantor::services::mp
