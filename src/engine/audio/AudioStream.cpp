/*
 * Buffers samples between a pushing and a pulling side, with one mutex over all state. Push
 * appends and turns playback on once 960 samples wait; Pull takes from the front and turns it off
 * when it runs short. Until then Pull hands out silence and leaves the buffer alone.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioStream::Push(const int16_t* samples, size_t count) {
  std::lock_guard lock(mutex_);
  buffer_.insert(buffer_.end(), samples, samples + count);
  stats_.pushedSamples += count;
  if (buffer_.size() > kMaxBacklogSamples) {
    // With 4700 samples waiting, a push of 320 makes 5020, so the oldest 220 go to get back to
    // 4800.
    const size_t drop = buffer_.size() - kMaxBacklogSamples;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    stats_.droppedSamples += drop;
  }
  if (!playing_ && buffer_.size() >= kPrefillSamples) playing_ = true;
}

size_t AudioStream::Pull(int16_t* out, size_t count, float gain) {
  if (!std::isfinite(gain)) gain = 0.f;
  gain = std::clamp(gain, 0.f, 1.f);
  std::lock_guard lock(mutex_);
  size_t real = 0;
  if (playing_) {
    real = std::min(count, buffer_.size());
    // A gain of at most 1 keeps the rounded result within 16 bits.
    for (size_t i = 0; i < real; ++i) out[i] = static_cast<int16_t>(std::lround(buffer_[i] * gain));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(real));
    // Emptying the buffer exactly is no underrun; the next pull that finds too little is.
    if (real < count) {
      playing_ = false;
      ++stats_.underruns;
    }
  }
  std::fill(out + real, out + count, int16_t{0});
  stats_.playedSamples += real;
  stats_.silentSamples += count - real;
  if (keepPlayed_ > 0) {
    // Silence is recorded too, so the history keeps its timing.
    played_.insert(played_.end(), out, out + count);
    if (played_.size() > keepPlayed_)
      played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(played_.size() - keepPlayed_));
  }
  return real;
}

// The statistics and the played history stay.
void AudioStream::Clear() {
  std::lock_guard lock(mutex_);
  buffer_.clear();
  playing_ = false;
}

size_t AudioStream::buffered() const {
  std::lock_guard lock(mutex_);
  return buffer_.size();
}

bool AudioStream::playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

AudioStream::Stats AudioStream::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void AudioStream::KeepPlayed(size_t maxSamples) {
  std::lock_guard lock(mutex_);
  keepPlayed_ = maxSamples;
  if (played_.size() > keepPlayed_)
    played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(played_.size() - keepPlayed_));
}

std::vector<int16_t> AudioStream::played() const {
  std::lock_guard lock(mutex_);
  return {played_.begin(), played_.end()};
}

}  // namespace engine
