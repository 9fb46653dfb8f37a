/*
 * Pairs a damage meter with the id of the listener added to it, so that Stop removes exactly that
 * one; id 0 means no subscription.
 */
#include "attacks/DamageSubscription.h"

#include <utility>

#include "core/DamageOnCollision.h"
#include "engine/core/Object.h"

namespace vantor {

void DamageSubscription::Listen(engine::Object* fighter, std::function<void()> call) {
  // Comes before the null checks, so listening to no fighter still ends the old subscription.
  Stop();
  if (!fighter) return;
  auto* meter = fighter->GetComponent<DamageOnCollision>();
  if (!meter) return;
  meter_ = meter;
  listener_ = meter->onDamageRecived.AddListener(std::move(call));
}

void DamageSubscription::Stop() {
  if (meter_ && listener_ != 0) meter_->onDamageRecived.RemoveListener(listener_);
  meter_ = nullptr;
  listener_ = 0;
}

}  // namespace vantor
