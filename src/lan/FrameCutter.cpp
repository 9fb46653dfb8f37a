/*
 * Frame puts a length in front of a payload, and FrameCutter undoes this on a stream whose chunks
 * may split or join frames. Append keeps unfinished bytes in accumulator_ between calls; after a
 * refusal it takes nothing until Clear.
 */
#include "lan/FrameCutter.h"

namespace vantor {

Bytes Frame(ByteView payload) {
  LanWriter writer;
  // The length leaves out its own four bytes: a payload of 10 gives a frame of 14.
  writer.Int(static_cast<int32_t>(payload.size()));
  Bytes frame = writer.Take();
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

bool FrameCutter::Append(ByteView bytes, std::deque<Bytes>& out) {
  if (refused_) return false;
  accumulator_.insert(accumulator_.end(), bytes.begin(), bytes.end());
  size_t at = 0;
  while (accumulator_.size() - at >= 4) {
    int32_t n = *LanReader(ByteView(accumulator_).subspan(at, 4)).Int();
    // Checked before waiting for the payload, so a bad length is refused as soon as its four bytes
    // are in. Frames cut earlier in this call stay in out.
    if (n < 4 || n > kMaxPayload) {
      refused_ = n;
      accumulator_.clear();
      return false;
    }
    size_t total = static_cast<size_t>(n) + 4;
    // An incomplete frame waits with its length: if n is 10 and only 9 bytes are there, nothing is
    // cut until 5 more arrive.
    if (accumulator_.size() - at < total) break;
    out.emplace_back(accumulator_.begin() + static_cast<long>(at + 4),
                     accumulator_.begin() + static_cast<long>(at + total));
    at += total;
  }
  accumulator_.erase(accumulator_.begin(), accumulator_.begin() + static_cast<long>(at));
  return true;
}

void FrameCutter::Clear() {
  accumulator_.clear();
  refused_.reset();
}

}  // namespace vantor
