#pragma once
// The battle scene's controller for battles against the computer (single player, survival,
// tournament) and online battles. In a LAN battle it stands aside: it neither registers itself
// nor creates fighters.
//
// When created it registers as `i` (the first instance wins; a later one logs "Instance already
// exists, destroying object!" and removes itself), draws the computer's fighter in survival and,
// when connected to the multiplayer service, copies the room's battle settings. On its first frame
// (once the scene's services have registered) it creates both fighters: the player's from the
// setting "Character" at (5, 0, 5) on the host side, the computer's from "CharacterCPU" at
// (-5, 0, -5) on the guest side, shows the CPU toggle and starts the countdown.
//
// It relays the on-screen and game-pad buttons to the main fighter's animation parameters,
// answers side and distance queries, pauses (time scale 0 against the computer) and resumes
// (time scale from "GameSpeed"), and takes the player on after the battle.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"

namespace vantor {

class MobileInputs;
class BattleUIManager;

class GameController : public engine::Component {
 public:
  static engine::InstanceHandle<GameController> i;
  // A battle controller is registered and its battle runs over the multiplayer service (decided
  // once, at its creation, by the multiplayer client's connection).
  static bool OnlineBattle() { return i && i->online; }

  static constexpr const char* kPrefabFolder = "VantorPrefabs/";
  static inline const engine::Vector3 kPlayerSpawn{5.f, 0.f, 5.f};
  static inline const engine::Vector3 kComputerSpawn{-5.f, 0.f, -5.f};
  static inline const engine::Vector3 kOnlinePlayer1Spawn{0.f, 0.f, -10.f};
  static inline const engine::Vector3 kOnlinePlayer2Spawn{0.f, 0.f, 10.f};

  engine::Ref<engine::Object> hostPlayer;
  engine::Ref<engine::Object> guestPlayer;
  engine::Ref<engine::Object> MainCharacter;
  engine::Ref<engine::Object> OpponentCharacter;
  bool online = false;
  bool draw = false;
  bool practiceMode = false;
  bool gameStarted = false;
  bool pause = false;
  bool battleStarted = false;
  // A start time of the online count-down has been taken (the first "StartCounterNow").
  bool countdownRequested = false;
  // The online rematch has been started (it runs once per battle).
  bool restartRequested = false;
  // The online count-down starts this long after the server time sent with "StartCounterNow";
  // a start time further than the bounds from the receiver's clock starts it at once.
  static constexpr int kCountdownDelayMs = 3000;
  static constexpr int kCountdownPastMs = 5000;
  static constexpr int kCountdownAheadMs = 10000;
  engine::Ref<engine::StateMachine> animMainChar;
  engine::Ref<MobileInputs> mobInputsMainChar;
  int lastAttackButton = 0;
  engine::Ref<engine::Object> resumeButton;
  engine::Ref<engine::Object> SpecialButton;
  engine::Ref<engine::Object> WaitingMsg;
  engine::Ref<engine::ui::Text> WaitingMsgText;
  engine::Ref<BattleUIManager> uiManager;

  // --- set-up and flow ---
  void CreateCharacters_LM();
  // Caches the main fighter's state machine and touch driver; a fighter whose description has
  // moveset 1 starts on the alternative attack set.
  void CompleteMainChar();
  // "GO!": the relays open; the main fighter's touch movement and its keyboard and pad driver are
  // enabled.
  void EnableInputs();
  // After a battle: tournament draw replays scene 5, tournament otherwise the board (6), every
  // other mode character selection (4).
  void Restart();
  void MainMenu();
  void quitGame();
  // The pause toggle: against the computer the time scale becomes 0; the resume button shows.
  void pauseGame();
  // Time scale from "GameSpeed" (missing reads as 0): 0 1.15, 1 1.275, 2 1.4; any other stored
  // value gives 1.25 (the graphics options' value), never 0. Hides the resume button.
  void ResumeGame();

  // --- queries ---
  // Strictly farther than maxDistance from the world origin.
  static bool IsOutsideStage(engine::Vector3 position, float maxDistance);
  engine::Object* GetAttackOwner(int attackLayer) const;
  engine::Object* GetEnemyByOwnerLayer(int attackLayer) const;
  // 0 when either fighter is missing.
  float GetDistancesBetweenPlayers() const;
  bool IsMainChar(int layer) const;
  bool IsPlayerWeak() const;

  // --- button relays ---
  void Attacking(bool attack);
  void AttackingButton(int attackbutton);
  void Special();
  void Jumping(bool jump);
  void UpDown(float vertical);
  void RightLeft(float horizontal);
  void EnableMobileInputs();
  void EnableDesktopInputs();
  // Shows the special button for this machine's fighter when the settings key of its table entry
  // exists (Raven and Maya have none).
  void EnableSpecial();
  void DisableSpecial();
  // The special meter has just filled: this machine's fighter earns its special (its settings
  // key is stored) and the special button shows.
  void SpecialCharged();
  // The settings key a fighter object's special needs, or nullptr.
  static const char* SpecialKeyOf(std::string_view fighterObjectName);

  // --- online battle start and rematch (over the multiplayer service) ---
  void PrepareBattle();
  void StartBattle();
  void CreatePlayer(engine::Vector3 position);
  void StartCounter();
  engine::Routine CounterOnline();
  void StartCounterNow(int timeStart);
  engine::Routine StartCounterWhenTimeServerIs(int timeStart);
  engine::Routine ConfigSpectator();
  void OnlineRestart();
  void SetupCharacters(bool isHost);

  // The time scale of a battle for a "GameSpeed" value (1.25 for values outside 0..2).
  static float TimeScaleForGameSpeed(int gameSpeed);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  engine::Object* CreateFighter(const std::string& name, engine::Vector3 position);
  void SetFiveAttackSets(engine::StateMachine& anim, int value);
  bool SpecialMeterReady() const;
  // The fighters this machine's person plays: offline the host side, online the own ones.
  std::vector<engine::Object*> OwnFighters() const;
  // Enables the `Inputs` component of both fighters.
  template <class Inputs>
  void EnableOnFighters();
  bool standAside_ = false;
  bool charactersCreated_ = false;
};

}  // namespace vantor
