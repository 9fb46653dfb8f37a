/*
 * Places an attack, or an object it creates, by where another object is or when the attack ends.
 * SumonInOpponent subscribes to an event at creation and acts on it once, while SpawOnOponnent
 * makes the same move after a fixed delay; both share MoveOntoOpponent. The two creating
 * components act straight from an engine callback, one on contact and one on destruction.
 */
#include "attacks/SumonInOpponent.h"

#include "attacks/AttacksManager.h"
#include "attacks/GameEvents.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {
// Copies the opponent's position but keeps the object's rotation; without an opponent the object
// stays where it is.
void MoveOntoOpponent(engine::Component& c) {
  if (engine::Object* opponent = AttacksManager::OpposingFighter(c.object().layer))
    c.transform().SetPosition(opponent->transform().position());
}
}  // namespace

// --- SumonInOpponent --------------------------------------------------------------------------

void SumonInOpponent::OnCreated() {
  // Subscribed at creation: the spawner raises the event right after creating the object.
  if (GameEvents* events = GameEvents::i.get()) {
    events->onAttackLayerSetUp.Add(*this, &SumonInOpponent::SumonInOpPos);
    subscribed_ = true;
  }
}

void SumonInOpponent::SumonInOpPos(int AtkID) {
  // The event is shared by the subscribed attacks, so each must pick out its own id.
  if (AtkID != object().instanceId()) return;
  // A client that does not own the attack leaves still subscribed, and OnDestroyed then removes
  // the handler.
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) return;
  MoveOntoOpponent(*this);
  // Raised after the move, so that listeners find the attack at its new place.
  if (GameEvents* events = GameEvents::i.get()) events->SummonedInOpp(AtkID);
  Unsubscribe();
}

void SumonInOpponent::Unsubscribe() {
  // The flag makes a second call do nothing: OnDestroyed comes here again after SumonInOpPos has
  // already unsubscribed.
  if (!subscribed_) return;
  subscribed_ = false;
  if (GameEvents* events = GameEvents::i.get()) events->onAttackLayerSetUp.Remove(*this, &SumonInOpponent::SumonInOpPos);
}

void SumonInOpponent::OnDestroyed() { Unsubscribe(); }

// --- SpawOnOponnent ---------------------------------------------------------------------------

void SpawOnOponnent::OnFirstFrame() { Invoke("Spawn", kDelay); }

void SpawOnOponnent::Spawn() { MoveOntoOpponent(*this); }

// --- sumonOnCollider --------------------------------------------------------------------------

void sumonOnCollider::OnContactEnter(engine::Volume& other) {
  engine::Object& at = other.object();
  // There is no layer test, so a carrier on the attack's own side sets it off too.
  if (!at.GetComponent<Description>()) return;
  if (!mp::Active().IsConnected())
    Sumon(at);
  else if (mp::Active().IsMine(object()))
    NetworkSumon(at);
}

void sumonOnCollider::Sumon(engine::Object& at) {
  if (sumon) engine::Instantiate(sumon, at.transform().position(), at.transform().rotation());
}

void sumonOnCollider::NetworkSumon(engine::Object& at) {
  if (sumon) mp::Active().Instantiate(sumon, at.transform().position(), at.transform().rotation());
}

// --- SumonOnDestroy ---------------------------------------------------------------------------

void SumonOnDestroy::OnDestroyed() {
  if (!obj || runtime().tearingDown()) return;
  engine::Instantiate(obj, transform().position(), engine::Quaternion::identity());
}

ENGINE_REFLECT(SumonInOpponent) { Method("SumonInOpPos", &SumonInOpponent::SumonInOpPos); }

ENGINE_REFLECT(SpawOnOponnent) { Method("Spawn", &SpawOnOponnent::Spawn); }

ENGINE_REFLECT(sumonOnCollider) { Field("sumon", &sumonOnCollider::sumon); }

ENGINE_REFLECT(SumonOnDestroy) { Field("obj", &SumonOnDestroy::obj); }

}  // namespace vantor
