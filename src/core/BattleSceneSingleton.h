#pragma once
// The battle scene's registry: the two fighters and the scene's fixed objects (input source,
// countdown, camera, HUD parts, score texts, finish menu), set in the scene except the fighters,
// which the code that creates them records. LAN code reaches scene objects only through it.
// The latest instance is the registry; it is cleared when that instance is destroyed.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class InputReader;
class Counter;
class CameraManager;
class AIToggle;
class StatsController;
class SpecialAtk;
class Score;

class BattleSceneSingleton : public engine::Component {
 public:
  static engine::InstanceHandle<BattleSceneSingleton> i;

  engine::Ref<InputReader> inputReader;
  // This phone's fighter (or the one a spectator follows) and the other one.
  engine::Ref<engine::Object> MainCharacter;
  engine::Ref<engine::Object> Opponent;
  // LAN: the fighters moved by the host's and by the guest's input.
  engine::Ref<engine::Object> PlayerControlledByHost;
  engine::Ref<engine::Object> PlayerControlledByGuest;
  // LAN: the two fighters; a fighter's LAN player id is its index here.
  std::vector<engine::Ref<engine::Object>> players;
  engine::Ref<Counter> counter;
  engine::Ref<CameraManager> cameraManager;
  engine::Ref<AIToggle> aiToggle;
  engine::Ref<StatsController> statsController;
  // The special meter on the HUD (the LAN special gauge reaches it through here).
  engine::Ref<::vantor::SpecialAtk> SpecialAtk;
  engine::Ref<engine::ui::Image> specialButtonOutline;
  engine::Ref<engine::ui::Image> specialButtonFill;
  engine::Ref<engine::ui::Text> specialButtonText;
  engine::Ref<engine::ui::Text> mainCharScore;
  engine::Ref<engine::ui::Text> opponentScore;
  engine::Ref<Score> scoreManager;
  engine::Ref<engine::Object> WinnerText;
  engine::Ref<engine::ui::Button> PlayAgain_LM;
  engine::Ref<engine::ui::Button> PlayAgain_LM_ExitMenu;
  engine::Ref<engine::ui::Text> finishText;
  engine::Ref<engine::AudioSource> timeOutSound;
  engine::Ref<engine::Object> finishMenu;

  // Straight-line distance between MainCharacter and Opponent (0 when either is missing).
  float DistanceBetweenPlayers() const;
  // LAN: players[1] for id 0, players[0] for any other id (empty when the list is too short).
  engine::Object* GetOpponent(int playerID) const;
  // LAN: MainCharacter is the fighter with this player id (its index in `players`).
  bool IsMainCharacter(int playerID) const;

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace vantor
