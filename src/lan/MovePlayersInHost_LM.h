#pragma once
// The host drives both LAN fighters: every frame each fighter's latest input record (the host
// player's from the battle input reader, the guest's from its datagrams) goes to the blocking
// logic while it blocks, is ignored while the fighter is busy or the battle is decided, starts an
// action when a button is held, and otherwise walks the fighter (7 units per second, no step
// toward the opponent inside 3 units). Both fighters' positions go to the guest every 0.05 s of
// game time. On the guest the component switches itself off.
#include <memory>

#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"

namespace vantor {

class LocalMultiplayerData;
class GuestInputs_LM;
class InputAnimationController;
class UDPConnectionManager;
class BlockingController;
class ScoreController_LM;

class MovePlayersInHost_LM : public engine::Component, public IBattleTask {
 public:
  static constexpr float sendInterval = 0.05f;
  static constexpr float kNoStepDistance = 3.f;

  const InputSet* hostInputs = nullptr;
  std::shared_ptr<InputSet> guestInputs;
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<GuestInputs_LM> guestInputsReader;
  engine::Ref<InputAnimationController> inputAnimationController;
  engine::Ref<engine::Object> host;
  engine::Ref<engine::Object> guest;
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<BlockingController> blockingController;
  engine::Ref<ScoreController_LM> scoreController;
  float sendTimer = 0;
  float playerSpeed = 7;

  void Init() override;
  void Reset() override;
  void OnDestroyed() override { Reset(); }
  void OnFrame() override;

  void HandlePlayerInput(engine::Object& fighter, const InputSet* inputs);
  void MovePlayerInHost(engine::Object& fighter, const InputSet& inputs);
  void SendPlayersPositionToGuest();

 private:
  BattleListener<InputSet&> reader_;
  BattleListener<std::shared_ptr<InputSet>> guestReader_;
  engine::Ref<engine::Component> hostInputsOwner_;
};

}  // namespace vantor
