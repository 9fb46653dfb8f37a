/*
 * Adapts scene objects to the game mode as they start up. Most widgets ask ModeFor, which wraps
 * CurrentGameMode and logs a missing state, then compare the answer with their own setting and
 * destroy, toggle or re-word the object they sit on. Two widgets put their work off through
 * Invoke, which takes the method's name as a string; the same names appear in the reflection
 * blocks at the end, so a rename has to change both.
 */
#include "core/ModeWidgets.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

// Reads the global state anew on each call and caches nothing; a missing state gives an empty
// optional, not a default mode.
std::optional<GameMode> CurrentGameMode() {
  if (!SystemManager::i) return std::nullopt;
  return SystemManager::i->mode;
}

namespace {

// The mode, or nothing with a log line naming the widget.
std::optional<GameMode> ModeFor(const engine::Component& widget) {
  std::optional<GameMode> mode = CurrentGameMode();
  if (!mode)
    engine::Log::Warning(widget.className() + " on '" + widget.name() +
                         "': no global state to read the mode from; the object stays as it is");
  return mode;
}

// Takes the whole object away, along with its other components, not just this widget.
void DestroyOwnObject(engine::Component& widget) { widget.runtime().Destroy(&widget.object()); }

}  // namespace

void GameModeVisibility::OnCreated() {
  auto mode = ModeFor(*this);
  if (!mode) return;
  // With the list {Tournament} and the mode LocalMultiplayer, find returns end() and the object
  // goes.
  if (std::find(visibleInModes.begin(), visibleInModes.end(), *mode) == visibleInModes.end())
    DestroyOwnObject(*this);
}

void CustomShow::OnFirstFrame() {
  auto mode = ModeFor(*this);
  if (mode && *mode != showInMode) DestroyOwnObject(*this);
}

void ChangeText::OnFirstFrame() {
  auto current = ModeFor(*this);
  // An unknown mode counts as no match, so the scene's own text stays.
  if (!current || *current != mode) return;
  for (engine::ui::Text* text : object().GetComponents<engine::ui::Text>()) text->text = newText;
}

void HideOnTourney::OnFirstFrame() {
  auto mode = ModeFor(*this);
  if (mode && *mode == GameMode::Tournament) DestroyOwnObject(*this);
}

void HideOnLocalGuest::OnFirstFrame() {
  auto mode = ModeFor(*this);
  // SystemManager::i needs no check of its own here: ModeFor gives a value only when the handle is
  // set, and && tests that first.
  if (mode && *mode == GameMode::LocalMultiplayer && SystemManager::i->playerType == PlayerType::Guest)
    DestroyOwnObject(*this);
}

void ShowInOfflineMode::OnFirstFrame() { Invoke("Config", kConfigDelay); }

void ShowInOfflineMode::Config() {
  // The order matters, because the tourney step below can only hide. An offline SinglePlayer
  // battle with onlyOnTourney set is first activated here, then deactivated.
  if (GameController::i) object().SetActive(!GameController::i->online);
  if (!onlyOnTourney) return;
  auto mode = ModeFor(*this);
  if (mode && *mode != GameMode::Tournament) object().SetActive(false);
}

void ShowInOnlineMode::OnFirstFrame() {
  const bool connected = mp::Active().IsConnected();
  // Calls CurrentGameMode directly, so a missing state is not logged and the connection alone
  // decides.
  const std::optional<GameMode> mode = CurrentGameMode();
  object().SetActive(connected || (mode && *mode == GameMode::Online));
}

void ChangeTextOnlineMode::OnFirstFrame() { Invoke("Change", kChangeDelay); }

void ChangeTextOnlineMode::Change() {
  // Tested when the delay ends, not on the first frame, so a battle that becomes online in between
  // still counts.
  if (!GameController::OnlineBattle()) return;
  transform().SetLocalScale(engine::Vector3::one());
  for (engine::ui::Text* text : object().GetComponents<engine::ui::Text>()) text->text = onlineText;
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(GameModeVisibility) { Field("visibleInModes", &GameModeVisibility::visibleInModes); }
ENGINE_REFLECT(CustomShow) { Field("showInMode", &CustomShow::showInMode); }
ENGINE_REFLECT(ChangeText) {
  Field("mode", &ChangeText::mode);
  Field("newText", &ChangeText::newText);
}
ENGINE_REFLECT(HideOnTourney) {}
ENGINE_REFLECT(HideOnLocalGuest) {}
ENGINE_REFLECT(ShowInOfflineMode) {
  Field("onlyOnTourney", &ShowInOfflineMode::onlyOnTourney);
  Method("Config", &ShowInOfflineMode::Config);
}
ENGINE_REFLECT(ShowInOnlineMode) {}
ENGINE_REFLECT(ChangeTextOnlineMode) {
  Field("onlineText", &ChangeTextOnlineMode::onlineText);
  Method("Change", &ChangeTextOnlineMode::Change);
}
}  // namespace vantor
