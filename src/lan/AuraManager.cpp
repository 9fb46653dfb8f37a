/*
 * Creates a fighter's aura and charge effects as children of its own object, picking the template
 * by the fighter's element index. InitAura keeps its instance so that FinishAura can stop the same
 * one later, while ShowChargeAwakening keeps nothing.
 */
#include "lan/AuraManager.h"

#include "attacks/AuraController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

namespace {
IAura* AuraOf(engine::Object* aura) {
  if (!aura) return nullptr;
  for (engine::Component* c : aura->GetComponents<engine::Component>())
    if (auto* logic = dynamic_cast<IAura*>(c)) return logic;
  return nullptr;
}
}  // namespace

void AuraManager::OnCreated() {
  if (!playerController) playerController = GetComponent<PlayerController_LM>();
}

engine::Object* AuraManager::CreateChild(const std::vector<engine::TemplateRef>& list) {
  const size_t index = playerController ? static_cast<size_t>(playerController->ElementIndex()) : 0;
  // With no controller the index is 0, the first entry. An index past the list or an empty entry
  // makes nothing, and the callers accept null.
  if (index >= list.size() || !list[index]) return nullptr;
  engine::Object* created = engine::Instantiate(list[index], transform().position(), engine::Quaternion::identity(), &transform());
  if (created) created->transform().SetLocalPosition(engine::Vector3::zero());
  return created;
}

void AuraManager::InitAura() {
  // The aura is made on the first call only; later calls replay the kept instance instead of
  // stacking a second one.
  if (!auraInstace) auraInstace = CreateChild(auraPrefabs);
  if (IAura* aura = AuraOf(auraInstace.get())) aura->PlayAuraFXs();
}

void AuraManager::FinishAura() {
  engine::Log::Info("FinishAura 3");
  if (IAura* aura = AuraOf(auraInstace.get())) aura->StopAuraFXs();
}

// Each call makes a new child and drops the pointer, so this class cannot stop the effect
// afterwards.
void AuraManager::ShowChargeAwakening() { CreateChild(chargeList); }

ENGINE_REFLECT(AuraManager) {
  Field("auraPrefabs", &AuraManager::auraPrefabs);
  Field("chargeList", &AuraManager::chargeList);
  Method("InitAura", &AuraManager::InitAura);
  Method("FinishAura", &AuraManager::FinishAura);
  Method("ShowChargeAwakening", &AuraManager::ShowChargeAwakening);
}

}  // namespace vantor
