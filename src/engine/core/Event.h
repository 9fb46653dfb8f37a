#pragma once
// Events with ordered listeners. A raise works on a snapshot, so listeners may add or remove
// listeners (themselves included) while it runs; the same listener may be added twice.
//
// A listener added with an owner (a component or object) is bound to it: once the owner has been
// destroyed the listener is never called again and is dropped, so a handler that captures its
// component needs no stored id and no removal on the way out.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    ListenerId id = ++nextId_;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener)), {}, false});
    return id;
  }
  ListenerId AddListener(const Tracked& owner, Listener listener) {
    ListenerId id = ++nextId_;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener)), owner.aliveToken(), true});
    return id;
  }
  // Removes one registration (the id returned by AddListener).
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  // The listeners that may still be called (those of destroyed owners do not count).
  size_t ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.Live(); }));
  }

  void Invoke(Args... args) const {
    std::erase_if(listeners_, [](const Entry& e) { return !e.Live(); });
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    // An owner destroyed by an earlier listener of this raise is skipped too.
    for (const auto& entry : snapshot)
      if (entry.Live()) (*entry.listener)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> listener;
    std::weak_ptr<char> owner;
    bool bound;
    bool Live() const { return !bound || !owner.expired(); }
  };
  // Mutable: a raise drops the listeners of destroyed owners.
  mutable std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace engine
