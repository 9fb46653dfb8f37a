/*
 * Connects co_await to the runtime's scheduler. Each await_suspend writes what the routine waits
 * for into its RoutineState, and the runtime later reads that record to decide when to resume the
 * handle. StartRoutine must have set the promise's state pointer before the body runs, because the
 * awaiters dereference it unchecked.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Rethrows to learn the exception's type. Since nothing escapes, the coroutine goes on to its
// final suspend and the runtime treats it as finished, waking its waiter.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine ended with an exception: ") + e.what());
  } catch (...) {
    Log::Error("A routine ended with an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

void WaitInLaterFrame(Routine::Handle h, WaitKind kind, double until) {
  RoutineState& s = StateOf(h);
  s.wait = kind;
  s.until = until;
  // With WaitSeconds(0) in frame 7 the time is already reached, but this holds the routine until
  // frame 8.
  s.notBeforeFrame = Runtime::Current().time().frameCount + 1;
  s.condition = nullptr;
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
  WaitInLaterFrame(h, WaitKind::ScaledSeconds, Runtime::Current().time().time + seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  WaitInLaterFrame(h, WaitKind::RealSeconds,
                   Runtime::Current().time().realtimeSinceStartup + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const { WaitInLaterFrame(h, WaitKind::Frame, 0); }

void EndOfFrame::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::EndOfFrame;
  // The current frame is allowed, so a wait begun in OnFrame ends in the same frame's closing
  // pass.
  s.notBeforeFrame = Runtime::Current().time().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  WaitInLaterFrame(h, WaitKind::Condition, 0);
  // Stored after WaitInLaterFrame, which clears the condition.
  StateOf(h).condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  WaitInLaterFrame(h, WaitKind::Condition, 0);
  auto c = condition;
  StateOf(h).condition = [c] { return !c(); };
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
  RoutineState& s = StateOf(h);
  auto target = state_.lock();
  s.wait = WaitKind::Routine;
  s.awaited = target;
  s.notBeforeFrame = 0;
  s.condition = nullptr;
  // The runtime resumes this routine as soon as the awaited one ends.
  if (target) target->waiter = s.weak_from_this();
}

bool Routine::Awaiter::await_suspend(Routine::Handle h) {
  Component* owner = StateOf(h).owner;
  child = Runtime::Current().StartRoutine(*owner, std::move(routine));
  if (!child.running()) return false;  // ended at once: go on without waiting
  child.await_suspend(h);
  return true;
}

}  // namespace engine
