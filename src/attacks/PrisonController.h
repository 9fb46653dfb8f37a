#pragma once
// Prisons: attacks that hold the opposing fighter in place.
//
// `PrisonController` (the earth prison). Created while either fighter is already held
// ("PrisonFree"), it removes itself at once. Otherwise it listens to the battle events: 1 s after
// creation the walls close (each wall's first MoveObject) unless the owner was hit meanwhile, in
// which case the prison just goes; at `delayRevert` s, if nobody was caught, the walls open (each
// wall's second MoveObject), the collider goes off and the prison is removed 2.5 s later; a caught
// fighter keeps the walls closed until a fighter other than the owner takes damage, and any
// prison hit removes it with its explosion. The events carry no prison identity, so a catch by
// any prison marks every live earth prison as holding. A holding prison stops its flight where it
// is, so that it stays around the fighter it holds. One hit raises the damage event twice (the
// meter rises twice); the removal runs once.
//
// Online only the owning client's copy listens and times; it mirrors each step by remote calls
// ("StartMovesOnline", "RevertWallsOnline", "DestroyPrisonOnline", "OnlineDestroy").
//
// `IcePrisonController` registers the first live ice prison in `i`; a later one logs "Instance
// already exists, destroying object!" and removes only its component. `DestroyIcePrison` (state
// hook, enter) ends the registered ice prison through its DestroyByTime when it is on the layer of
// the fighter whose state was entered.
//
// `onPrisonEvent` tells listeners (the CPU-against-CPU report) what a prison does: "closes",
// "opens" and "bursts".
#include <string_view>
#include <vector>

#include "engine/anim/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class PrisonController : public engine::Component {
 public:
  static constexpr float kStartMoves = 1.f;
  static constexpr float kRemoveAfterOpening = 2.5f;
  static constexpr float kRemoveCopyAfterOpening = 1.f;

  static engine::Event<engine::Object&, std::string_view> onPrisonEvent;

  bool moveFinished = false;  // kept for content; not read
  bool trap = false;
  int playerTrap = 0;
  std::vector<engine::Ref<engine::Object>> walls;
  float delayRevert = 1.f;

  void StartMoves();
  void FinishMove();
  void RevertWalls();
  void DestroyAllPrison();
  void PrisonTrap(int playerLayer);
  void DestroyPrison(int playerLayer);
  void DestroyPrisonHit(int playerLayer);

  // Receivers on the copies of other clients.
  void StartMovesOnline();
  void RevertWallsOnline();
  void DestroyPrisonOnline();
  void OnlineDestroy();

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Subscribe(bool on);
  void EnableWallMovers(bool closing);
  void DisableCollider();
  bool subscribed_ = false;
  bool ending_ = false;
};

class IcePrisonController : public engine::Component {
 public:
  static engine::InstanceHandle<IcePrisonController> i;

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

class DestroyIcePrison : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace vantor
