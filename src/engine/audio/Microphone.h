#pragma once
// Sound capture for voice chat: a microphone delivers 20 ms frames of 16 kHz mono 16-bit audio.
//
// The process's capture device comes from a factory that a front end (the desktop's SDL capture)
// or a developer option (a synthetic tone) installs; without one there is no microphone and
// `Create` gives nothing. A microphone is opened only while something records and closed as soon
// as it stops, so the device is never held longer than needed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Microphone {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr int kFramesPerSecond = 50;
  static constexpr int kFrameSamples = kSampleRate / kFramesPerSecond;  // 20 ms
  using Frame = std::array<int16_t, kFrameSamples>;

  virtual ~Microphone() = default;

  // Opens the capture device; false (with `error`) when it cannot be opened.
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Appends the whole frames captured since the last call, oldest first. `realSeconds` is the
  // runtime's real time since start; a synthetic source paces itself by it, a device ignores it.
  virtual void TakeFrames(double realSeconds, std::vector<Frame>& out) = 0;

  // The process's capture devices.
  using Factory = std::function<std::unique_ptr<Microphone>()>;
  // An empty factory removes the installed one.
  static void SetFactory(Factory factory);
  static bool HasFactory();
  // A new, closed microphone; nullptr without a factory.
  static std::unique_ptr<Microphone> Create();
};

// Collects samples that arrive in pieces of any length into whole frames.
class FrameAssembler {
 public:
  void Append(const int16_t* samples, size_t count, std::vector<Microphone::Frame>& out);
  void Clear() { filled_ = 0; }

 private:
  Microphone::Frame partial_{};
  size_t filled_ = 0;
};

// A synthetic microphone: a sine of `hz` at `amplitude` (of full scale), whose frames come as real
// time passes from the moment it is opened. For tests and runs without a capture device.
class ToneMicrophone : public Microphone {
 public:
  explicit ToneMicrophone(double hz = 440.0, double amplitude = 0.3);

  bool Open(std::string& error) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void TakeFrames(double realSeconds, std::vector<Frame>& out) override;

  double hz() const { return hz_; }
  // Frames produced since the last Open.
  int64_t framesProduced() const { return produced_; }
  // At most this many frames are made up at once (a long stall does not produce a burst).
  static constexpr int64_t kMaxCatchUpFrames = 15;

 private:
  void FillFrame(Frame& frame);

  double hz_;
  double amplitude_;
  bool open_ = false;
  bool started_ = false;
  double startSeconds_ = 0.0;
  int64_t produced_ = 0;
  double phase_ = 0.0;
};

}  // namespace engine
