#pragma once
// Small UI components that remove, show, hide or re-word their object by the current game mode,
// for scenes shared between modes. Each reads the global state once, at the moment its comment
// gives, and does not follow later changes of mode. Without a global state object (SystemManager)
// a component that needs the mode leaves its object as the scene set it.
#include <optional>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "engine/core/Component.h"

namespace vantor {

// The current mode of the global state, if it exists.
std::optional<GameMode> CurrentGameMode();

// When created: destroys its object unless the current mode is in the list (an empty list
// destroys it in every mode).
class GameModeVisibility : public engine::Component {
 public:
  std::vector<GameMode> visibleInModes;
  void OnCreated() override;
};

// First frame: destroys its object unless the current mode is `showInMode`.
class CustomShow : public engine::Component {
 public:
  GameMode showInMode = GameMode::SinglePlayer;
  void OnFirstFrame() override;
};

// First frame: in mode `mode`, sets every UI text of its object (plain or rich) to `newText`.
class ChangeText : public engine::Component {
 public:
  GameMode mode = GameMode::SinglePlayer;
  std::string newText;
  void OnFirstFrame() override;
};

// First frame: destroys its object in Tournament mode.
class HideOnTourney : public engine::Component {
 public:
  void OnFirstFrame() override;
};

// First frame: destroys its object in a LAN match when this phone is the guest.
class HideOnLocalGuest : public engine::Component {
 public:
  void OnFirstFrame() override;
};

// 0.1 s after the first frame (Config): with a battle controller registered, active exactly when
// the battle is not online; then, with `onlyOnTourney`, inactive outside Tournament mode.
class ShowInOfflineMode : public engine::Component {
 public:
  bool onlyOnTourney = false;
  static constexpr float kConfigDelay = 0.1f;
  void Config();
  void OnFirstFrame() override;
};

// First frame: active exactly when the multiplayer client is connected or the mode is Online.
class ShowInOnlineMode : public engine::Component {
 public:
  void OnFirstFrame() override;
};

// 1 s after the first frame (Change): in an online battle, scale 1 and the UI text := onlineText
// (elements that stand at scale 0 offline appear only online).
class ChangeTextOnlineMode : public engine::Component {
 public:
  std::string onlineText;
  static constexpr float kChangeDelay = 1.f;
  void Change();
  void OnFirstFrame() override;
};

}  // namespace vantor
