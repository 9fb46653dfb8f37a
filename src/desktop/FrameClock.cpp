/*
 * Picks the shortest frame time from vertical sync or a target rate, measures the time between
 * frames and sleeps until the next one is due.
 */
#include "desktop/FrameClock.h"

#include <algorithm>
#include <thread>

namespace desktop {

FramePacing PacingFor(int targetFrameRate, int vSyncCount, int refreshRate) {
  FramePacing p;
  const int refresh = refreshRate > 0 && refreshRate <= 1000 ? refreshRate : 60;
  if (vSyncCount >= 1 && vSyncCount <= 4) {
    p.vsync = true;
    // A count of 2 at 60 Hz gives 2 / 60 s, about 33 ms.
    p.frameSeconds = static_cast<double>(vSyncCount) / refresh;
    return p;
  }
  const int rate = targetFrameRate > 0 ? std::min(targetFrameRate, 1000) : kDefaultFrameRate;
  p.frameSeconds = 1.0 / rate;
  return p;
}

double FrameClock::Tick() {
  const Clock::time_point now = Clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.0, kMaxFrameSeconds);
}

void FrameClock::Wait(const FramePacing& pacing) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pacing.frameSeconds));
  // Counted from the planned start, not the actual wake-up, so small oversleeps do not add up.
  next_ += period;
  const Clock::time_point now = Clock::now();
  if (next_ < now - period) next_ = now;  // late: start again from now
  if (next_ > now) std::this_thread::sleep_until(next_);
}

}  // namespace desktop
