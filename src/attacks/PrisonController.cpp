/*
 * Runs a prison from two timers and three battle events, and copies its steps to other clients.
 * StartMoves closes the walls and FinishMove opens them unless `trap` was set in between; damage
 * or a prison hit leads to DestroyAllPrison instead. `ending_` marks a prison that is on its way
 * out, so timers and events that still arrive do nothing. The ice prison shares just the static
 * event, and a state hook ends it.
 */
#include "attacks/PrisonController.h"

#include "attacks/ConfigAttackLayer.h"
#include "attacks/DestroyByTime.h"
#include "attacks/DestroyOnCollision.h"
#include "attacks/GameEvents.h"
#include "attacks/GoForward.h"
#include "attacks/MoveObject.h"
#include "core/GameController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// Static, so one subscription hears earth and ice prisons alike; the object argument tells which
// one is meant.
engine::Event<engine::Object&, std::string_view> PrisonController::onPrisonEvent;

namespace {

// An unset fighter, or one without a state machine, counts as not held. Only state layer 0 is
// looked at.
bool Held(const engine::Ref<engine::Object>& fighter) {
  auto* machine = fighter ? fighter->GetComponent<engine::StateMachine>() : nullptr;
  return machine && machine->GetCurrentStateInfo(0).IsName("PrisonFree");
}

// False in offline battles, where the local prison runs its own timers.
bool CopyOfAnotherClient(const engine::Object& o) { return GameController::OnlineBattle() && !mp::Active().IsMine(o); }

}  // namespace

// --- PrisonController -------------------------------------------------------------------------

void PrisonController::OnFirstFrame() {
  if (GameController* battle = GameController::i.get(); battle && (Held(battle->OpponentCharacter) || Held(battle->MainCharacter))) {
    if (auto* destroyer = GetComponent<DestroyOnCollision>())
      destroyer->DeleteObj();
    else
      runtime().Destroy(&object());
    ending_ = true;
    return;
  }
  // Copies stop here without timers or subscriptions; the remote receivers below drive them.
  if (CopyOfAnotherClient(object())) return;
  Subscribe(true);
  Invoke("StartMoves", kStartMoves);
  // Counted from the first frame, not from the closing: with `delayRevert` 4 the walls close at 1
  // s, open at 4 s and the prison goes at 6.5 s.
  Invoke("FinishMove", delayRevert);
}

void PrisonController::OnDestroyed() { Subscribe(false); }

void PrisonController::Subscribe(bool on) {
  GameEvents* events = GameEvents::i.get();
  // `subscribed_` makes repeated calls harmless: DestroyAllPrison unsubscribes, and OnDestroyed
  // asks again later. Without GameEvents the flag stays as it was.
  if (!events || subscribed_ == on) return;
  subscribed_ = on;
  if (on) {
    events->OnPlayerDamaged.Add(*this, &PrisonController::DestroyPrison);
    events->OnPlayerPrisonHit.Add(*this, &PrisonController::DestroyPrisonHit);
    events->OnPlayerPrisonTrap.Add(*this, &PrisonController::PrisonTrap);
  } else {
    events->OnPlayerDamaged.Remove(*this, &PrisonController::DestroyPrison);
    events->OnPlayerPrisonHit.Remove(*this, &PrisonController::DestroyPrisonHit);
    events->OnPlayerPrisonTrap.Remove(*this, &PrisonController::PrisonTrap);
  }
}

void PrisonController::EnableWallMovers(bool closing) {
  for (const auto& wall : walls) {
    if (!wall) continue;
    const std::vector<MoveObject*> movers = wall->GetComponents<MoveObject>();
    if (closing) {
      if (!movers.empty()) movers[0]->SetEnabled(true);
      continue;
    }
    // The closing mover goes off before the opening one comes on, so the two do not both drive the
    // wall. A wall with a single mover simply stops.
    if (!movers.empty()) movers[0]->SetEnabled(false);
    if (movers.size() > 1) movers[1]->SetEnabled(true);
  }
}

void PrisonController::DisableCollider() {
  if (auto* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
}

void PrisonController::StartMoves() {
  if (ending_) return;
  if (auto* side = GetComponent<ConfigAttackLayer>(); side && side->playerWeak) {
    // Keeps FinishMove from acting on a prison that is already being removed.
    ending_ = true;
    runtime().Destroy(&object());
    if (GameController::OnlineBattle()) mp::Active().Send(*this, mp::Target::Others, "OnlineDestroy");
    return;
  }
  EnableWallMovers(true);
  onPrisonEvent.Invoke(object(), "closes");
  if (GameController::OnlineBattle()) mp::Active().Send(*this, mp::Target::Others, "StartMovesOnline");
}

void PrisonController::FinishMove() {
  if (ending_) return;
  // With a fighter caught, just the collider goes off and the walls stay shut.
  if (!trap) RevertWalls();
  DisableCollider();
}

// Leaves `ending_` false, so a prison hit during the 2.5 s before removal can still burst the
// prison.
void PrisonController::RevertWalls() {
  engine::Log::Info("Revert Walls");
  if (GameController::OnlineBattle()) mp::Active().Send(*this, mp::Target::Others, "RevertWallsOnline");
  DisableCollider();
  EnableWallMovers(false);
  onPrisonEvent.Invoke(object(), "opens");
  runtime().Destroy(&object(), kRemoveAfterOpening);
}

void PrisonController::PrisonTrap(int playerLayer) {
  playerTrap = playerLayer;
  trap = true;
  // A holding prison stays where it caught its fighter.
  if (auto* flight = GetComponent<GoForward>()) flight->Stop();
}

void PrisonController::DestroyPrison(int playerLayer) {
  // With the prison on layer 8, damage to layer 9 bursts it while it holds; damage to layer 8 does
  // not.
  if (playerLayer != object().layer && trap) DestroyAllPrison();
}

// Needs neither a catch nor a particular layer, unlike DestroyPrison.
void PrisonController::DestroyPrisonHit(int) { DestroyAllPrison(); }

void PrisonController::DestroyAllPrison() {
  // One hit raises the damage event twice: the prison bursts once.
  if (ending_) return;
  // Set before the event and DeleteObj, so a call coming back in from either returns at the check
  // above.
  ending_ = true;
  Subscribe(false);
  onPrisonEvent.Invoke(object(), "bursts");
  if (auto* destroyer = GetComponent<DestroyOnCollision>())
    destroyer->DeleteObj();
  else
    runtime().Destroy(&object());
  if (GameController::OnlineBattle()) mp::Active().Send(*this, mp::Target::Others, "DestroyPrisonOnline");
}

void PrisonController::StartMovesOnline() { EnableWallMovers(true); }

// Does not raise `onPrisonEvent`; that is left to the owning client's RevertWalls.
void PrisonController::RevertWallsOnline() {
  DisableCollider();
  EnableWallMovers(false);
  runtime().Destroy(&object(), kRemoveCopyAfterOpening);
}

void PrisonController::DestroyPrisonOnline() {
  if (auto* destroyer = GetComponent<DestroyOnCollision>()) destroyer->DeleteObj();
}

void PrisonController::OnlineDestroy() { runtime().Destroy(&object()); }

// --- IcePrisonController and DestroyIcePrison -------------------------------------------------

engine::InstanceHandle<IcePrisonController> IcePrisonController::i;

void IcePrisonController::OnFirstFrame() {
  // A prison that fails to register reports no closing, and OnDestroyed likewise keeps silent
  // about it.
  if (!i.Claim(this)) return;
  PrisonController::onPrisonEvent.Invoke(object(), "closes");
}

void IcePrisonController::OnDestroyed() {
  // Only the registered prison is reported; the registration itself is left (a destroyed
  // prison counts as absent).
  if (i.Holds(this)) PrisonController::onPrisonEvent.Invoke(object(), "bursts");
}

void DestroyIcePrison::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  IcePrisonController* prison = IcePrisonController::i.get();
  // A prison already waiting for destruction is left alone, so it is not ended twice.
  if (!prison || prison->object().destroyPending() || prison->object().layer != object().layer) return;
  if (auto* end = prison->GetComponent<DestroyByTime>()) end->ForceDestroy();
}

// The method names here match the strings given to Invoke and Send; keep them the same when
// renaming.
ENGINE_REFLECT(PrisonController) {
  Field("moveFinished", &PrisonController::moveFinished);
  Field("trap", &PrisonController::trap);
  Field("playerTrap", &PrisonController::playerTrap);
  Field("walls", &PrisonController::walls);
  Field("delayRevert", &PrisonController::delayRevert);
  Method("StartMoves", &PrisonController::StartMoves);
  Method("FinishMove", &PrisonController::FinishMove);
  Method("RevertWalls", &PrisonController::RevertWalls);
  Method("DestroyAllPrison", &PrisonController::DestroyAllPrison);
  Method("StartMovesOnline", &PrisonController::StartMovesOnline);
  RemoteMethod("StartMovesOnline", &PrisonController::StartMovesOnline);
  Method("RevertWallsOnline", &PrisonController::RevertWallsOnline);
  RemoteMethod("RevertWallsOnline", &PrisonController::RevertWallsOnline);
  Method("DestroyPrisonOnline", &PrisonController::DestroyPrisonOnline);
  RemoteMethod("DestroyPrisonOnline", &PrisonController::DestroyPrisonOnline);
  Method("OnlineDestroy", &PrisonController::OnlineDestroy);
  RemoteMethod("OnlineDestroy", &PrisonController::OnlineDestroy);
}
ENGINE_REFLECT(IcePrisonController) {}
ENGINE_REFLECT(DestroyIcePrison) { Base<engine::StateHook>(); }

}  // namespace vantor
