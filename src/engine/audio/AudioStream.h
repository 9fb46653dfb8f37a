#pragma once
// A live sound stream, such as a remote player's voice: 16 kHz mono samples pushed in pieces as
// they arrive from the network and pulled by whatever plays them (the desktop's sound device on
// its own thread, or the audio system headless), so it is locked.
//
// A jitter buffer sits between the two. Playback starts once kPrefillSeconds are buffered, so
// that frames arriving unevenly still play evenly. When the buffer runs dry the missing samples
// are silence and playback waits for the prefill again. A backlog beyond kMaxBacklogSeconds (the
// network delivered a burst, or nothing pulled for a while) drops its oldest samples, so the
// delay between speaking and hearing stays bounded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace engine {

class AudioStream {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr double kPrefillSeconds = 0.06;
  static constexpr double kMaxBacklogSeconds = 0.3;
  static constexpr size_t kPrefillSamples = static_cast<size_t>(kSampleRate * kPrefillSeconds);
  static constexpr size_t kMaxBacklogSamples = static_cast<size_t>(kSampleRate * kMaxBacklogSeconds);

  struct Stats {
    uint64_t pushedSamples = 0;
    uint64_t playedSamples = 0;   // pulled from what was pushed
    uint64_t silentSamples = 0;   // pulled while nothing was there
    uint64_t droppedSamples = 0;  // the backlog's oldest, dropped
    uint64_t underruns = 0;       // times playback ran dry
  };

  void Push(const int16_t* samples, size_t count);
  // Fills `count` samples of `out` scaled by `gain` (0 gives silence but still consumes, so a
  // muted voice keeps its place in time). Returns how many came from the buffer.
  size_t Pull(int16_t* out, size_t count, float gain = 1.f);
  // Forgets what is buffered and waits for the prefill again.
  void Clear();

  size_t buffered() const;
  bool playing() const;
  Stats stats() const;

  // Keeps the last `maxSamples` samples that were pulled (after the gain), for tests and
  // measurements; 0 keeps none.
  void KeepPlayed(size_t maxSamples);
  std::vector<int16_t> played() const;

 private:
  mutable std::mutex mutex_;
  std::deque<int16_t> buffer_;
  bool playing_ = false;
  Stats stats_;
  size_t keepPlayed_ = 0;
  std::deque<int16_t> played_;
};

}  // namespace engine
