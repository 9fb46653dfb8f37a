#pragma once
// Frame pacing of the window. With vertical sync asked (a count of 1..4 refreshes per frame) the
// presentation waits for the display, and the clock only keeps frames from coming faster than
// the count allows when the display does not wait; without it, frames are spaced by the target
// frame rate (the platform default of 60 when none is set). The options' frame cap asks for 30.
#include <chrono>

namespace desktop {

struct FramePacing {
  bool vsync = false;
  double frameSeconds = 1.0 / 60.0;  // the shortest time between frame starts
};

FramePacing PacingFor(int targetFrameRate, int vSyncCount, int refreshRate);

inline constexpr int kDefaultFrameRate = 60;
// The frame time handed to the game is bounded: a long stall (a window drag, a debugger) is not
// replayed as one huge step.
inline constexpr double kMaxFrameSeconds = 0.1;

class FrameClock {
 public:
  using Clock = std::chrono::steady_clock;

  FrameClock() : last_(Clock::now()), next_(last_) {}

  // The seconds since the previous Tick (bounded by kMaxFrameSeconds), starting a new frame.
  double Tick();
  // Sleeps until the next frame may start under `pacing`. A frame that ran late starts the
  // schedule again instead of hurrying to catch up.
  void Wait(const FramePacing& pacing);

 private:
  Clock::time_point last_;
  Clock::time_point next_;
};

}  // namespace desktop
