#pragma once
// The battle scene's event hub: five events, each carrying one integer, between fighters, attack
// spawners and prisons.
//
//   onAttackLayerSetUp  AttackLayerSetUp(atkID)  an attack object was just created and given its
//                                                layer (its instance id)
//   OnPlayerDamaged     PlayerDamaged(layer)     a fighter took damage (its layer)
//   OnPlayerPrisonHit   PlayerPrisonHit(layer)   a prison attack struck a fighter without catching it
//   OnPlayerPrisonTrap  PlayerPrisonTrap(layer)  a prison attack caught a fighter
//   onSummonedInOpp     SummonedInOpp(atkID)     an attack moved itself onto the opposing fighter
//
// The first hub of a scene registers as `i` on its first frame; a later one logs "Instance already
// exists, destroying object!" and removes itself (the component only).
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

// One battle event: subscribers are an object and one of its operations taking an int. Removing
// compares both. A raise calls every subscriber at once, in the order of subscription, working on
// the list as it was when the raise began: a subscriber that removes itself (or another) while
// being called does not keep the others of that raise from being called. A subscriber whose
// object has been destroyed is passed over.
class BattleEvent {
 public:
  template <class T>
  void Add(T& subscriber, void (T::*operation)(int)) {
    Entry e;
    e.owner = static_cast<const void*>(&subscriber);
    e.alive = static_cast<const engine::Tracked&>(subscriber).aliveToken();
    e.type = std::type_index(typeid(T));
    e.key = KeyOf(operation);
    e.call = std::make_shared<std::function<void(int)>>([&subscriber, operation](int v) { (subscriber.*operation)(v); });
    entries_.push_back(std::move(e));
  }
  // Removes the latest subscription of this object and operation (nothing when there is none).
  template <class T>
  void Remove(T& subscriber, void (T::*operation)(int)) {
    const auto key = KeyOf(operation);
    const void* owner = static_cast<const void*>(&subscriber);
    for (size_t n = entries_.size(); n-- > 0;) {
      const Entry& e = entries_[n];
      if (e.owner == owner && e.type == std::type_index(typeid(T)) && e.key == key) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(n));
        return;
      }
    }
  }
  void Raise(int value) const;
  size_t count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  template <class M>
  static Key KeyOf(M operation) {
    static_assert(sizeof(M) <= sizeof(Key));
    Key key{};
    std::memcpy(key.data(), &operation, sizeof(M));
    return key;
  }
  struct Entry {
    const void* owner = nullptr;
    std::weak_ptr<char> alive;
    std::type_index type = typeid(void);
    Key key{};
    std::shared_ptr<std::function<void(int)>> call;
  };
  std::vector<Entry> entries_;
};

class GameEvents : public engine::Component {
 public:
  static engine::InstanceHandle<GameEvents> i;

  BattleEvent onAttackLayerSetUp;
  BattleEvent OnPlayerDamaged;
  BattleEvent OnPlayerPrisonHit;
  BattleEvent OnPlayerPrisonTrap;
  BattleEvent onSummonedInOpp;

  void AttackLayerSetUp(int atkID);
  void PlayerDamaged(int layer);
  void PlayerPrisonHit(int layer);
  void PlayerPrisonTrap(int layer);
  void SummonedInOpp(int atkID);

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
