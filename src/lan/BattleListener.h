#pragma once
// A listener that one LAN battle adds and the battle's reset removes again. It remembers the event
// and whether the event's owner still exists, so a reset after the owner has gone (a battle scene
// object, or the link) removes nothing and touches nothing. Works with any event that has
// AddListener(owner, listener) and RemoveListener(id).
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace vantor {

template <class... Args>
class BattleListener {
 public:
  template <class EventT, class F>
  void Add(EventT& event, const engine::Tracked& eventOwner, const engine::Tracked& listener, F f) {
    Remove();
    eventOwner_ = eventOwner.aliveToken();
    const engine::ListenerId id = event.AddListener(listener, std::function<void(Args...)>(std::move(f)));
    remove_ = [&event, id] { event.RemoveListener(id); };
  }
  void Remove() {
    if (remove_ && !eventOwner_.expired()) remove_();
    remove_ = nullptr;
    eventOwner_.reset();
  }
  bool active() const { return remove_ && !eventOwner_.expired(); }

 private:
  std::weak_ptr<char> eventOwner_;
  std::function<void()> remove_;
};

}  // namespace vantor
