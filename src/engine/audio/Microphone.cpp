/*
 * Keeps one process-wide device factory behind a mutex, cuts runs of samples into whole frames,
 * and synthesises a sine tone as a capture source. The tone yields nothing until opened; its clock
 * starts at the first TakeFrames after Open, and later calls produce the frames that have fallen
 * due since then.
 */
#include "engine/audio/Microphone.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace engine {
namespace {

std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

Microphone::Factory& InstalledFactory() {
  static Microphone::Factory factory;
  return factory;
}

}  // namespace

void Microphone::SetFactory(Factory factory) {
  std::lock_guard lock(FactoryMutex());
  InstalledFactory() = std::move(factory);
}

bool Microphone::HasFactory() {
  std::lock_guard lock(FactoryMutex());
  return static_cast<bool>(InstalledFactory());
}

std::unique_ptr<Microphone> Microphone::Create() {
  Factory factory;
  {
    // Copied under the lock but called after its release, so a factory that itself uses SetFactory
    // or HasFactory cannot deadlock.
    std::lock_guard lock(FactoryMutex());
    factory = InstalledFactory();
  }
  return factory ? factory() : nullptr;
}

void FrameAssembler::Append(const int16_t* samples, size_t count, std::vector<Microphone::Frame>& out) {
  while (count > 0) {
    // With 320-sample frames, 500 samples given to an empty buffer complete one frame and leave
    // 180 waiting for the next call.
    const size_t take = std::min(count, partial_.size() - filled_);
    std::copy_n(samples, take, partial_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += take;
    samples += take;
    count -= take;
    if (filled_ == partial_.size()) {
      out.push_back(partial_);
      filled_ = 0;
    }
  }
}

ToneMicrophone::ToneMicrophone(double hz, double amplitude)
    : hz_(std::isfinite(hz) ? std::clamp(hz, 20.0, 7000.0) : 440.0),
      amplitude_(std::isfinite(amplitude) ? std::clamp(amplitude, 0.0, 1.0) : 0.3) {}

bool ToneMicrophone::Open(std::string&) {
  open_ = true;
  started_ = false;
  produced_ = 0;
  return true;
}

void ToneMicrophone::TakeFrames(double realSeconds, std::vector<Frame>& out) {
  if (!open_ || !std::isfinite(realSeconds)) return;
  if (!started_) {
    started_ = true;
    startSeconds_ = realSeconds;
  }
  const auto due = static_cast<int64_t>(std::floor((realSeconds - startSeconds_) * kFramesPerSecond));
  // With 20 frames produced and 100 due, the count jumps to 85 and only the last 15 are made.
  if (due - produced_ > kMaxCatchUpFrames) produced_ = due - kMaxCatchUpFrames;
  for (; produced_ < due; ++produced_) {
    Frame frame;
    FillFrame(frame);
    out.push_back(frame);
  }
}

void ToneMicrophone::FillFrame(Frame& frame) {
  const double step = 2.0 * std::numbers::pi * hz_ / kSampleRate;
  for (int16_t& s : frame) {
    s = static_cast<int16_t>(std::lround(amplitude_ * 32767.0 * std::sin(phase_)));
    phase_ += step;
    // One subtraction is enough, because hz_ is at most 7000 and a step therefore stays below a
    // full turn.
    if (phase_ >= 2.0 * std::numbers::pi) phase_ -= 2.0 * std::numbers::pi;
  }
}

}  // namespace engine
