#pragma once
// Events with ordered listeners. A raise works on a snapshot, so listeners may add or remove
// listeners (themselves included) while it runs; the same listener may be added twice.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    ListenerId id = ++nextId_;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  // Removes one registration (the id returned by AddListener).
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (const auto& entry : snapshot) (*entry.listener)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> listener;
  };
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace engine
