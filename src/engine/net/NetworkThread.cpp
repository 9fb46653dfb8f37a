/*
 * Owns the io_context and the single thread that runs it. IoContext() starts the thread on demand,
 * and Shutdown() stops and joins it, after which the next IoContext() call starts a new one. A
 * mutex guards starting and stopping.
 */
#include "engine/net/NetworkThread.h"

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/net/IoContext.h"

namespace engine::net {

namespace {

struct ThreadState {
  std::mutex mutex;
  asio::io_context context;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::thread thread;
};

// Never destroyed: socket objects may outlive static destruction order.
ThreadState& State() {
  static ThreadState* state = new ThreadState;
  return *state;
}

}  // namespace

asio::io_context& detail::IoContext() {
  ThreadState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.thread.joinable()) {
    // After Shutdown() the context is in the stopped state, and run() would return at once without
    // this.
    s.context.restart();
    // Keeps run() from returning while no operation is pending.
    s.work.emplace(s.context.get_executor());
    s.thread = std::thread([&context = s.context] {
      for (;;) {
        try {
          context.run();
          return;
        } catch (...) {
          // A completion handler that throws must not end the thread; go on running.
        }
      }
    });
  }
  return s.context;
}

void detail::RunOnNetworkThread(std::function<void()> task) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  asio::post(IoContext(), [task = std::move(task), done] {
    task();
    done->set_value();
  });
  // The wait is bounded, so the task may still run after this returns and must own what it uses.
  // The promise is shared for the same reason.
  finished.wait_for(std::chrono::seconds(1));
}

void NetworkThread::Shutdown() {
  ThreadState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.thread.joinable()) return;
  s.work.reset();
  s.context.stop();
  s.thread.join();
}

bool NetworkThread::running() {
  ThreadState& s = State();
  std::lock_guard lock(s.mutex);
  return s.thread.joinable();
}

}  // namespace engine::net
