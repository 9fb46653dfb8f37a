/*
 * Delivers the battle scene's integer events and manages the shared hub handle, claimed on the
 * first frame and released on destruction. Each raising method passes its argument to one event,
 * which calls its subscribers directly, so they have run by the time the method returns.
 */
#include "attacks/GameEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<GameEvents> GameEvents::i;

void BattleEvent::Raise(int value) const {
  if (entries_.empty()) return;
  // The subscribers as they were when the raise began.
  std::vector<Entry> snapshot = entries_;
  // Liveness is tested right before each call, so a subscriber destroyed by an earlier one in the
  // same raise is skipped.
  for (const Entry& e : snapshot)
    if (!e.alive.expired()) (*e.call)(value);
}

void GameEvents::AttackLayerSetUp(int atkID) { onAttackLayerSetUp.Raise(atkID); }
void GameEvents::PlayerDamaged(int layer) { OnPlayerDamaged.Raise(layer); }
void GameEvents::PlayerPrisonHit(int layer) { OnPlayerPrisonHit.Raise(layer); }
void GameEvents::PlayerPrisonTrap(int layer) { OnPlayerPrisonTrap.Raise(layer); }
void GameEvents::SummonedInOpp(int atkID) { onSummonedInOpp.Raise(atkID); }

void GameEvents::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

void GameEvents::OnDestroyed() {
  i.Release(this);
}

ENGINE_REFLECT(GameEvents) {
  Method("AttackLayerSetUp", &GameEvents::AttackLayerSetUp);
  Method("PlayerDamaged", &GameEvents::PlayerDamaged);
  Method("PlayerPrisonHit", &GameEvents::PlayerPrisonHit);
  Method("PlayerPrisonTrap", &GameEvents::PlayerPrisonTrap);
  Method("SummonedInOpp", &GameEvents::SummonedInOpp);
}

}  // namespace vantor
