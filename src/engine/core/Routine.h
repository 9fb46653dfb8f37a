#pragma once
// Timed routines: C++20 coroutines returning engine::Routine, started on a component that owns
// them (Component::StartRoutine). A started routine runs at once up to its first wait.
//
//   engine::Routine FadeOut() {
//     co_await engine::WaitSeconds(1.f);      // scaled game time; 0 means the next frame
//     co_await engine::NextFrame();
//     co_await engine::WaitUntil([&] { return ready; });
//     co_await StartRoutine(Other());         // waits for another routine
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;  // set when the routine is started
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine starts it on the awaiting routine's owner and waits until it ends.
  struct Awaiter;
  Awaiter operator co_await() &&;

  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind { Started, Frame, ScaledSeconds, RealSeconds, EndOfFrame, Condition, Routine };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::weak_ptr<char> ownerAlive;
  WaitKind wait = WaitKind::Started;
  double until = 0;              // scaled or real seconds, by `wait`
  int64_t notBeforeFrame = 0;    // every wait but end-of-frame lasts into a later frame
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> awaited;    // the routine this one waits for
  std::weak_ptr<RoutineState> waiter;       // the routine waiting for this one
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

// A started routine, for stopping it or waiting for it. Empty when the start did not happen.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
  }
  std::shared_ptr<RoutineState> state() const { return state_.lock(); }
  bool operator==(const RoutineHandle& o) const { return state_.lock() == o.state_.lock(); }

  // Awaiting a handle waits until that routine has ended (at once if it already has).
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> state_;
};

// Shared by the wait kinds: records the wait on the suspended routine's state.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct WaitSeconds : WaitBase {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
struct WaitRealSeconds : WaitBase {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(Routine::Handle h) const;
};
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
struct EndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) const;
};
// Checked once a frame from the next frame on; resumes on the first frame it holds.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const;
};
struct WaitWhile : WaitBase {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void await_suspend(Routine::Handle h) const;
};
struct Routine::Awaiter {
  Routine routine;
  RoutineHandle child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

// Waits until a service task reports completion (anything with IsCompleted()).
template <class Task>
WaitUntil WaitForTask(std::shared_ptr<Task> task) {
  return WaitUntil([task] { return !task || task->IsCompleted(); });
}

}  // namespace engine
