/*
 * Ends an attack when something strong enough touches it. Contacts are reduced to one per object
 * and physics step, then HandleContact compares the two Description cards. Offline the result
 * leads straight to StopAttack; online it is sent as a remote call, and the receiving clients run
 * DestroyObject or DisableShield, which make the collision effect before stopping the attack.
 * StopAttack goes to DeleteObj directly or after a pause with particles and collider off.
 */
#include "attacks/DestroyOnCollision.h"

#include "attacks/SummonOnCollision.h"
#include "core/Description.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

bool IsFighterTag(const engine::Object& o) { return o.CompareTag("HostPlayer") || o.CompareTag("GuestPlayer"); }

// A count of the physics steps run so far (the fixed clock in steps).
int64_t PhysicsStepNumber(const engine::Runtime& runtime) {
  const auto& t = runtime.time();
  // Adding 0.5 before the cut rounds to the nearest step, so quotients of 2.9999 and 3.0001 both
  // give 3.
  return static_cast<int64_t>(t.fixedTime / static_cast<double>(t.fixedDeltaTime) + 0.5);
}

}  // namespace

void DestroyOnCollision::OnContactEnter(engine::Volume& otherVolume) {
  engine::Object& other = otherVolume.object();
  const int64_t step = PhysicsStepNumber(runtime());
  // The list holds only the objects met in the current step. An object with several volumes
  // therefore counts once per step, but may count again in a later one.
  if (step != contactStep_) {
    stepContacts_.clear();
    contactStep_ = step;
  }
  for (const auto& seen : stepContacts_)
    if (seen.get() == &other) return;
  stepContacts_.emplace_back(&other);
  HandleContact(other);
}

// Damage must exceed Defense: 10 against 10 leaves the attack standing, 11 ends it. A
// shieldBreaker meeting a waterShield skips that comparison. Objects without a Description card
// are ignored.
void DestroyOnCollision::HandleContact(engine::Object& other) {
  if (mp::Active().IsSpectator()) return;
  auto* theirs = other.GetComponent<Description>();
  if (!theirs) return;
  if (byTheSameObject && theirs->effect == "ShadowTramp") runtime().Destroy(&object());
  if (exceptPlayer && theirs->Type == "Char") return;
  auto* mine = GetComponent<Description>();
  const bool online = mp::Active().IsConnected();
  if (theirs->category == "shieldBreaker" && mine && mine->category == "waterShield") {
    if (online) {
      if (IsFighterTag(other) && !mp::Active().IsMine(object())) return;
      mp::Active().Send(*this, mp::Target::All, "DisableShield");
      return;
    }
    if (auto* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
  } else {
    // An attack without its own data card has no defense to compare.
    if (!mine || !(theirs->Damage > mine->Defense)) return;
    if (online) {
      // For a fighter only the attack's owner sends the call, so one hit is not announced by
      // several clients. For other objects there is no owner check, and the true is handed on to
      // NetworkSummon.
      if (IsFighterTag(other)) {
        if (mp::Active().IsMine(object())) mp::Active().Send(*this, mp::Target::All, "DestroyObject", false);
      } else {
        mp::Active().Send(*this, mp::Target::All, "DestroyObject", true);
      }
      return;
    }
  }
  if (!onlySummonExplotion) StopAttack();
}

// With `onlySummonExplotion` the effect is made but the attack stays.
void DestroyOnCollision::DestroyObject(bool ignoreSumonOnCollider) {
  if (auto* summon = GetComponent<SummonOnCollision>()) summon->NetworkSummon(ignoreSumonOnCollider);
  if (!onlySummonExplotion) StopAttack();
}

void DestroyOnCollision::DisableShield() {
  if (auto* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
  if (auto* summon = GetComponent<SummonOnCollision>()) summon->NetworkSummon(false);
  if (!onlySummonExplotion) StopAttack();
}

void DestroyOnCollision::StopAttack() {
  if (!stopAtkFirst) {
    DeleteObj();
    return;
  }
  for (auto* particles : object().GetComponentsInChildren<engine::ParticleSystem>(true)) particles->Stop(false);
  // Switched off at once so that the attack stops colliding through this volume during the
  // kStopTime wait before DeleteObj.
  if (auto* collider = GetComponent<engine::Volume>()) collider->SetEnabled(false);
  Invoke("DeleteObj", kStopTime);
}

void DestroyOnCollision::DeleteObj() {
  // The explosion appears immediately; `delay` postpones only the removal, which goes through the
  // network client when connected.
  if (explotion) engine::Instantiate(explotion, transform().position(), transform().rotation());
  if (mp::Active().IsConnected()) {
    Invoke("VantorDestroy", delay);
    return;
  }
  runtime().Destroy(&object(), delay);
}

void DestroyOnCollision::VantorDestroy() { mp::Active().Destroy(object()); }

ENGINE_REFLECT(DestroyOnCollision) {
  Field("delay", &DestroyOnCollision::delay);
  Field("onlySummonExplotion", &DestroyOnCollision::onlySummonExplotion);
  Field("stopAtkFirst", &DestroyOnCollision::stopAtkFirst);
  Field("exceptPlayer", &DestroyOnCollision::exceptPlayer);
  Field("byTheSameObject", &DestroyOnCollision::byTheSameObject);
  Field("explotion", &DestroyOnCollision::explotion);
  // Invoke and Send refer to these methods by text, so a renamed entry must be changed in those
  // calls too.
  Method("DestroyObject", &DestroyOnCollision::DestroyObject);
  RemoteMethod("DestroyObject", &DestroyOnCollision::DestroyObject);
  Method("DisableShield", &DestroyOnCollision::DisableShield);
  RemoteMethod("DisableShield", &DestroyOnCollision::DisableShield);
  Method("StopAttack", &DestroyOnCollision::StopAttack);
  Method("DeleteObj", &DestroyOnCollision::DeleteObj);
  Method("VantorDestroy", &DestroyOnCollision::VantorDestroy);
}

}  // namespace vantor
