/*
 * Switches a fighter's aura effects on and off and keeps the awakening flag in step with them.
 * StartAura and StopAura are the entry points: each runs its Init handler here first, then
 * MirrorOnOthers sends that handler's name so the other copies do the same. The Init handlers send
 * nothing themselves, so a received message is not passed on again.
 */
#include "attacks/AuraController.h"

#include "core/AnimatorStatesManager.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

// Online, the owner's client tells the other clients to run `method` on their copy too.
void MirrorOnOthers(engine::Component& aura, std::string_view method) {
  // Offline the && stops before the network client is asked about ownership.
  if (GameController::OnlineBattle() && mp::Active().IsMine(aura.object()))
    mp::Active().Send(aura, mp::Target::Others, method);
}

}  // namespace

void AuraController::ShowChargeAwake() {
  if (!chargeFX) return;
  engine::Object* fx = engine::Instantiate(chargeFX, transform().position(), transform().rotation());
  if (fx) fx->layer = object().layer;
}

void AuraController::StartAura() {
  StartAuraInit();
  MirrorOnOthers(*this, "StartAuraInit");
}

void AuraController::StartAuraInit() {
  // The flag is set even when `auras` is empty, and a fighter without an AnimatorStatesManager
  // still plays its effects.
  if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->awakening = true;
  for (const auto& aura : auras)
    if (aura) aura->Play();
}

void AuraController::StopAura() {
  StopAuraInit();
  MirrorOnOthers(*this, "StopAuraInit");
}

void AuraController::StopAuraInit() {
  if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->awakening = false;
  for (const auto& aura : auras)
    if (aura) aura->Stop();
}

void FxAuraManager::PlayAuraFXs() {
  for (const auto& fx : auraFxs)
    if (fx) fx->Play();
}

void FxAuraManager::StopAuraFXs() {
  for (const auto& fx : auraFxs)
    if (fx) fx->Stop();
}

ENGINE_REFLECT(AuraController) {
  Field("auras", &AuraController::auras);
  Field("chargeFX", &AuraController::chargeFX);
  Method("ShowChargeAwake", &AuraController::ShowChargeAwake);
  Method("StartAura", &AuraController::StartAura);
  Method("StartAuraInit", &AuraController::StartAuraInit);
  // The names must match the strings StartAura and StopAura send; only the two Init handlers are
  // registered as remote.
  RemoteMethod("StartAuraInit", &AuraController::StartAuraInit);
  Method("StopAura", &AuraController::StopAura);
  Method("StopAuraInit", &AuraController::StopAuraInit);
  RemoteMethod("StopAuraInit", &AuraController::StopAuraInit);
}

ENGINE_REFLECT(FxAuraManager) {
  Field("auraFxs", &FxAuraManager::auraFxs);
  Method("PlayAuraFXs", &FxAuraManager::PlayAuraFXs);
  Method("StopAuraFXs", &FxAuraManager::StopAuraFXs);
}

}  // namespace vantor
