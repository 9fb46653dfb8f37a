/*
 * Gives attack code local answers to its network questions: connection and battle state come from
 * the online and animator managers, ownership is fixed, and creation, removal and remote calls
 * stay within this runtime.
 */
#include "attacks/AttackNetwork.h"

#include <vector>

#include "core/AnimatorStatesManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "online/OnlineManager.h"

namespace vantor::attacknet {

bool Connected() { return OnlineManager::IsConnectedToService(); }

bool OnlineBattle() { return AnimatorStatesManager::OnlineBattle(); }

bool IsSpectator() { return AnimatorStatesManager::IsSpectatorClient(); }

bool IsMine(const engine::Object&) { return true; }

int OwnerPlayerNumber(const engine::Object&) { return 0; }

void SendToAll(engine::Component& view, std::string_view method, const engine::MethodArg& arg) {
  // The sender is one of every client; the stand-in has no other.
  std::vector<engine::Ref<engine::Component>> receivers;
  // Receivers are gathered before the first call, because a called method may change the component
  // list. A receiver destroyed by an earlier call reads as null and is skipped.
  for (const auto& c : view.object().components())
    if (c->HasMethod(method)) receivers.emplace_back(c.get());
  for (const auto& c : receivers)
    if (c) c->CallMethod(method, arg);
}

engine::Object* Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                            const engine::Quaternion& rotation) {
  // An unset template gives null, so callers must check the result.
  if (!t) return nullptr;
  return engine::Instantiate(t, position, rotation);
}

void Destroy(engine::Object& object) { object.runtime().Destroy(&object); }

}  // namespace vantor::attacknet
