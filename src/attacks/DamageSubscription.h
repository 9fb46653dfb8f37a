#pragma once
// A listener on one fighter's damage event (DamageOnCollision.onDamageRecived), held by an attack
// component from its first frame until the attack is destroyed. Stop is safe to call twice and
// after the fighter is gone.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace vantor {

class DamageOnCollision;

class DamageSubscription {
 public:
  // Listens to `fighter`'s damage meter (nothing when it is absent or has none); a previous
  // subscription ends first. `call` must guard its own target's life.
  void Listen(engine::Object* fighter, std::function<void()> call);
  void Stop();
  bool active() const { return listener_ != 0; }

 private:
  engine::Ref<DamageOnCollision> meter_;
  engine::ListenerId listener_ = 0;
};

}  // namespace vantor
