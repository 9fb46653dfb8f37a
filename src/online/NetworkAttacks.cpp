/*
 * Synchronises an attack's layer and ends the attack by time or by a stronger hit. Ownership
 * decides who acts: the owner's client removes the attack through the multiplayer service, while
 * the other clients follow or fall back on a local timer. Offline, the same components use plain
 * local creation and destruction.
 */
#include "online/NetworkAttacks.h"

#include "core/Description.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// ---- AttackNetworkConfig -------------------------------------------------------------------------

void AttackNetworkConfig::OnFirstFrame() { PV = engine::Ref<engine::NetworkView>(GetComponent<engine::NetworkView>()); }

void AttackNetworkConfig::WriteObserved(std::vector<engine::ObservedValue>& out) const {
  out.emplace_back(object().layer);
}

void AttackNetworkConfig::ReadObserved(const std::vector<engine::ObservedValue>& values) {
  // Must mirror WriteObserved: exactly one int. Layers 0 to 31 are accepted; -1, 32 or another
  // type leaves the current layer as it is.
  if (values.size() != 1) return;
  const int* layer = std::get_if<int>(&values[0]);
  if (!layer || *layer < 0 || *layer >= kLayerCount) return;
  object().layer = *layer;
}

// ---- DestroyNetObjByTime -------------------------------------------------------------------------

void DestroyNetObjByTime::OnFirstFrame() {
  if (GameController::OnlineBattle()) {
    if (mp::Active().IsMine(object())) StartRoutine(DestroyNetObject(engine::Ref<engine::Object>(&object()), time));
    // With a time of 4, the owner's routine ends the attack at 4 s and this local removal falls
    // due at 5 s. It is scheduled on the owner as well.
    runtime().Destroy(&object(), time * kFallbackFactor);
    return;
  }
  // The explosion and the removal fall due at the same time, so the explosion is requested first;
  // it needs this object's pose.
  if (_finalExplotion) Invoke("FinalAnimation", time);
  runtime().Destroy(&object(), time);
}

engine::Routine DestroyNetObjByTime::DestroyNetObject(engine::Ref<engine::Object> gameObj, float seconds) {
  co_await engine::WaitSeconds(seconds);
  // The attack may have been destroyed during the wait, for example by a hit, and then there must
  // be no explosion.
  if (!gameObj) co_return;
  if (_finalExplotion) {
    // Every client knows the explosion by its place among the shared templates.
    if (engine::TemplateRef t = engine::Assets::LoadTemplate("VantorPrefabs/" + _finalExplotion->name()))
      mp::Active().Instantiate(t, gameObj->transform().position(), gameObj->transform().rotation());
  }
  // Runs after the explosion has read the pose, and also when its template could not be loaded.
  mp::Active().Destroy(*gameObj);
}

void DestroyNetObjByTime::FinalAnimation() {
  if (_finalExplotion) engine::Instantiate(_finalExplotion, transform().position(), transform().rotation());
}

// ---- VantorDestroy -------------------------------------------------------------------------------

void VantorDestroy::SendDestroy() { runtime().Destroy(&object()); }

void VantorDestroy::OnContactEnter(engine::Volume& other) {
  if (mp::Active().IsSpectator() || !mp::Active().IsMine(object())) return;
  const auto* hit = other.object().GetComponent<Description>();
  const auto* own = GetComponent<Description>();
  // The comparison is strict: Damage 5 against Defense 5 leaves the attack alive, 6 removes it. If
  // either side has no Description, nothing happens.
  if (!hit || !own || !(hit->Damage > own->Defense)) return;
  if (GameController::OnlineBattle()) {
    mp::Active().Destroy(object());
    return;
  }
  runtime().Destroy(&object());
}

ENGINE_REFLECT(AttackNetworkConfig) {}
ENGINE_REFLECT(DestroyNetObjByTime) {
  Field("time", &DestroyNetObjByTime::time);
  Field("_finalExplotion", &DestroyNetObjByTime::_finalExplotion);
  Method("FinalAnimation", &DestroyNetObjByTime::FinalAnimation);
}
// Registered twice so that the same name works for local calls and for remote ones.
ENGINE_REFLECT(VantorDestroy) {
  Method("SendDestroy", &VantorDestroy::SendDestroy);
  RemoteMethod("SendDestroy", &VantorDestroy::SendDestroy);
}

}  // namespace vantor
