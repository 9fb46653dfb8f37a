#pragma once
// The LAN battle's task list on the persistent LAN object. One frame after both phones have
// reported the battle scene, every task is initialised in one fixed order (the fighters first,
// since every later task reads them from the battle registry); play again resets them all in the
// same order, so every battle starts from the same set-up on both phones.
//
// It also ends a battle whose link is gone: the other phone closed or reset the link, or nothing
// arrived from it for kSilenceLimit seconds (real time) once the countdown has said "GO!" (both
// phones send every 0.05 s from then on), or no "GO!" came within kCountdownLimit seconds. The
// battle is then reset (the host stops applying the guest's last input), "Connection lost" is
// shown and the phone returns to the start menu.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;
class UDPConnectionManager;
class CreateCharacters_LM;
class GuestInputs_LM;
class StartCounter_LM;
class AnimationController_LM;
class MovePlayersInHost_LM;
class MovePlayersInGuest_LM;
class DamageController;
class AttacksController_LM;
class FxController;
class BlockingController;
class Special_LM;
class ScoreController_LM;
class MenuController_LM;

class BattleTasks_LM : public engine::Component {
 public:
  static constexpr float kSilenceLimit = 5.f;
  static constexpr float kCountdownLimit = 20.f;

  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<CreateCharacters_LM> createCharacters_LM;
  engine::Ref<GuestInputs_LM> guestInputs_LM;
  engine::Ref<StartCounter_LM> startCounter_LM;
  engine::Ref<AnimationController_LM> animationController_LM;
  engine::Ref<MovePlayersInHost_LM> movePlayersInHost_LM;
  engine::Ref<MovePlayersInGuest_LM> movePlayersInGuest_LM;
  engine::Ref<DamageController> damageController;
  engine::Ref<AttacksController_LM> attacksController_LM;
  engine::Ref<FxController> fxController;
  engine::Ref<BlockingController> blockingController_LM;
  engine::Ref<Special_LM> special_LM;
  engine::Ref<ScoreController_LM> scoreController_LM;
  engine::Ref<MenuController_LM> menuController_LM;

  void OnFirstFrame() override;
  void OnFrame() override;

  void StartGame();
  void ResetAll();

  // The tasks in their order (those set in the scene).
  std::vector<IBattleTask*> battleTasks() const;
  bool battleRunning() const { return running_; }
  // This battle ended because its link was lost.
  bool linkLost() const { return lost_; }
  // Battles started since the LAN object was made.
  int battlesStarted() const { return battles_; }

 private:
  engine::Routine StarGameCO();
  void Heard();
  void LoseBattle(const std::string& reason);

  engine::RoutineHandle start_;
  BattleListener<> go_;
  BattleListener<const Bytes&> heardTcp_;
  BattleListener<const Bytes&> heardUdp_;
  bool running_ = false;
  bool goSaid_ = false;
  bool lost_ = false;
  float initTime_ = 0;
  float lastHeard_ = 0;
  int battles_ = 0;
};

}  // namespace vantor
