#pragma once
// The character selection screen (scene 4): the player browses the roster, picks the battle
// length, the stage and, against the computer, the computer's fighter, then presses start.
//
// The screen keeps its choices in the stored settings the battle reads: "Character" (a roster
// name), "TimeOption" (0..3) with "Timer" (its battle length in seconds) and, for a battle
// against the computer or survival, "Stage" (a concrete stage 0..6). Against the computer
// (single player, survival) the start button requests the battle scene 1.7 s later; in a
// tournament it resets the tournament state and requests the tournament board 1.7 s later.
// In LAN play the start button only raises `onStart`, which LAN selection handles.
//
// Stored values are checked before use: a "Character" that is not on the roster is logged and
// replaced by "Sora", a "TimeOption" outside 0..3 is logged and replaced by 0.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class SelectionController : public engine::Component {
 public:
  static engine::InstanceHandle<SelectionController> i;

  static constexpr float kSceneDelay = 1.7f;
  // Battle length in seconds by "TimeOption".
  static constexpr std::array<int, 4> kTimerByOption = {300, 420, 540, 180};

  int actualCharacterIndex = 0;
  std::string actualCharacterName;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> buttonText;
  bool hostReady = false;
  bool guestReady = false;
  bool inBattle = false;
  engine::Ref<engine::Object> beforeArrow;
  engine::Ref<engine::Object> afterArrow;
  engine::Ref<engine::Object> beforeArrowStage;
  engine::Ref<engine::Object> afterArrowStage;
  engine::Ref<engine::Object> beforeArrowSpeed;
  engine::Ref<engine::Object> afterArrowSpeed;
  bool ready = false;
  // The showcase models; each object is named after its fighter's roster name.
  std::vector<engine::Ref<engine::Object>> Characters;
  engine::Ref<engine::Object> comingSoonScreen;
  engine::Ref<engine::ui::Text> timeText;
  // The battle-length labels by option 0..3.
  std::vector<std::string> times;
  int actualTime = 0;
  engine::Event<> onStart;
  engine::Ref<engine::Object> charNotAvialable;

  // Bound to the screen's controls.
  void nextCharacter();
  void previousCharacter();
  void ChangeTime();
  void start();

  // Shows a roster name: the camera's view, the display name, the stored "Character". A name
  // that is not on the roster is logged and ignored.
  void ChangeCharacter(std::string name);
  // Requests the battle scene once (later calls do nothing). Online it writes the local player's
  // "Username" and fades to the battle only once both players are ready.
  void GoToBattle();
  // The online ready step: retried every 3 s until both players are on this screen, then player 1
  // sends "SetHostReady" to player 2, and player 2 writes the room's "Stage", "GameSpeed" and
  // "Timer" and sends "SetGuestReady" to the others; watchers send nothing.
  void OnlineMode();

  // The name the screen shows for a roster name: "Blaze" for Amon, "Siro" for Sora, the roster
  // name for every other entry.
  static std::string DisplayName(std::string_view character);
  // The battle length of a "TimeOption"; nothing for a value outside 0..3.
  static std::optional<int> TimerForOption(int option);
  // The roster list the screen browses: the roster service's list, or the fixed roster while
  // the service has not filled it.
  static std::vector<std::string> RosterList();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  // Position of the stored "Character" in the roster list; -1 when it is not there.
  int StoredCharacterPosition() const;
  // Shows the label of `actualTime` and writes "Timer".
  void ApplyTime();
  void DestroyIfSet(engine::Ref<engine::Object>& object);
};

}  // namespace vantor
