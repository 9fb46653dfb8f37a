/*
 * Drives the online battle's HUD from button actions and one repeating refresh, which starts on
 * the first frame only if the client is connected. A view change steps spectatorView first, then
 * points the camera and moves the HUD elements, both of which read the new value. The spectator
 * list is rebuilt from the room's player list at each refresh. Most scene references are optional,
 * and a step whose reference is missing is skipped.
 */
#include "online/BattleUIManager.h"

#include "core/BattleSettings.h"
#include "core/CameraManager.h"
#include "core/ExitMenu.h"
#include "core/GameController.h"
#include "core/LerpManager.h"
#include "core/Notifications.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "frontend/RateGame.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {

using Self = BattleUIManager;

}  // namespace

// Each row pairs a HUD element with the anchor on its own side and the matching anchor on the
// other side. ChangeSpectatorElements and ResetPosition both walk this table, so a new element
// that should swap sides needs a row here, and its mirror needs another.
const std::array<BattleUIManager::Element, 8> BattleUIManager::kElements = {{
    {&Self::scoreP1, &Self::scoreP1Pos, &Self::scoreP2Pos},
    {&Self::nameP1, &Self::nameP1Pos, &Self::nameP2Pos},
    {&Self::AtkP1, &Self::AtkP1Pos, &Self::AtkP2Pos},
    {&Self::lifeP1, &Self::lifeP1Pos, &Self::lifeP2Pos},
    {&Self::scoreP2, &Self::scoreP2Pos, &Self::scoreP1Pos},
    {&Self::nameP2, &Self::nameP2Pos, &Self::nameP1Pos},
    {&Self::AtkP2, &Self::AtkP2Pos, &Self::AtkP1Pos},
    {&Self::lifeP2, &Self::lifeP2Pos, &Self::lifeP1Pos},
}};

void BattleUIManager::OnFirstFrame() {
  if (!mp::Active().IsConnected()) return;
  if (roomName && OnlineManager::i) roomName->text = OnlineManager::i->GetOnlineCode();
  // The first refresh comes after one full interval, not at once. The string is the name
  // registered in the reflection block below, so rename both together.
  InvokeRepeating("RefreshSpectators", kRefreshSeconds, kRefreshSeconds);
}

void BattleUIManager::OpenRatePopup() {
  // This reference, filled at the end of the first successful call, is what prevents a second
  // popup. The template must therefore carry a RateGame component.
  if (ratePopupScript) {
    ratePopupScript->OpenRatePopup();
    return;
  }
  if (!ratePopupPrefab) {
    engine::Log::Warning("BattleUIManager: no rate popup template set");
    return;
  }
  engine::Object* popup = engine::Instantiate(ratePopupPrefab, transform().parent());
  if (!popup) return;
  popup->transform().SetLocalPosition({0.f, 100.f, 0.f});
  popup->transform().SetLocalScale({0.f, 0.f, 0.f});
  ratePopupGameObj = popup;
  ratePopupScript = popup->GetComponent<RateGame>();
}

void BattleUIManager::OpenExitMenu() {
  ExitMenu* menu = exitMenuScript.get();
  if (!menu) return;
  if (menu->open)
    menu->CloseMenu();
  else
    menu->OpenMenu();
}

void BattleUIManager::SendFriendRequest() {
  if (!Notifications::i || !OnlineManager::i) return;
  // The user name "Player" is taken to mean that the opponent has no account, so the request stops
  // here with a message and no routine starts.
  if (OnlineManager::i->OpUsername == "Player") {
    Notifications::i->OpenPopup("Fail. Your opponent must be logged in to receive a friend request.");
    return;
  }
  Notifications::i->OpenPopup("Sending...");
  // The routine is started on the OnlineManager it belongs to, not on this panel.
  OnlineManager::i->StartRoutine(OnlineManager::i->CheckIfHaveFriend(OnlineManager::i->OpUserID));
}

void BattleUIManager::ShareCode() { StartRoutine(ShareCodeLater()); }

engine::Routine BattleUIManager::ShareCodeLater() {
  // The label is read after the wait, so the shared text is what it shows at that moment. A
  // missing label gives an empty text and does not cancel the share.
  co_await engine::WaitSeconds(kShareDelay);
  engine::Application::Share(roomName ? roomName->text : std::string(), kShareSubject);
}

void BattleUIManager::ChangeSpectatorView() {
  // Comparing with >= also brings a content-set value above 3 back to 1; for example, 7 becomes 1.
  spectatorView = spectatorView >= 3 ? 1 : spectatorView + 1;
  ChangeSpectatorCamera();
  ChangeSpectatorElements();
}

void BattleUIManager::ChangeSpectatorCamera() {
  CameraManager* camera = CameraManager::cameraM.get();
  GameController* battle = GameController::i.get();
  if (!camera) return;
  // The scene camera is also the fallback when there is no battle controller, since there is then
  // no fighter to follow.
  if (spectatorView == 3 || !battle) {
    camera->ChangeToSceneCamera();
    return;
  }
  // View 3 has already returned, so any value other than 1 follows the opponent here.
  camera->ChangeCameraParent(spectatorView == 1 ? battle->MainCharacter : battle->OpponentCharacter);
  // The setting is read at each view change, so a new value shows at the next one. Zero means
  // close and everything else means far.
  if (BattleSettings::Cam() != 0)
    camera->ChangeCameraToFar();
  else
    camera->ChangeCameraToClose();
}

void BattleUIManager::ChangeSpectatorElements() {
  for (const Element& e : kElements) {
    engine::Object* element = (this->*e.element).get();
    // In view 2, scoreP1 goes to scoreP2Pos and scoreP2 to scoreP1Pos; in views 1 and 3 both
    // return to their own anchors. Nothing depends on the previous view, so calling this twice
    // gives the same layout.
    engine::Object* anchor = (this->*(spectatorView == 2 ? e.otherAnchor : e.ownAnchor)).get();
    if (element && anchor) element->transform().SetParent(&anchor->transform(), false);
  }
  // Clears any offset left from the old parent, so that each element sits exactly on its anchor.
  // Elements that were not moved because an anchor is missing are zeroed too.
  ResetPosition();
}

void BattleUIManager::ResetPosition() {
  for (const Element& e : kElements)
    if (engine::Object* element = (this->*e.element).get()) element->transform().SetLocalPosition({0.f, 0.f, 0.f});
}

void BattleUIManager::ToggleSpectatorScroll() {
  if (SpectatorScroll) {
    // Both ends are taken from the flag before it flips: a closed list grows from 0 to 1, an open
    // one shrinks from 1 to 0. The start is a fixed end value, not the panel's current scale.
    const engine::Vector3 from = spectatorListOpen ? engine::Vector3::one() : engine::Vector3::zero();
    const engine::Vector3 to = spectatorListOpen ? engine::Vector3::zero() : engine::Vector3::one();
    if (LerpManager::i)
      LerpManager::i->LerpScale(SpectatorScroll.get(), from, to, kScrollSeconds, LerpEasing::EasyInOut, 0.f);
    else
      SpectatorScroll->transform().SetLocalScale(to);
  }
  // Flips even when there is no scroll object, so the flag follows the presses and not the
  // animation.
  spectatorListOpen = !spectatorListOpen;
}

void BattleUIManager::RefreshSpectators() {
  const std::vector<mp::Player> players = mp::Active().Players();
  // Counts everyone in the room, fighters included, and is updated even when there is no list
  // panel.
  if (spectators) spectators->text = std::to_string(players.size());
  if (!SpectatorPanel) return;
  // The children are copied first, so that destroying them cannot disturb the list being walked.
  const std::vector<engine::Transform*> old = SpectatorPanel->transform().children();
  for (engine::Transform* child : old) runtime().Destroy(&child->object());
  // The old entries are already gone at this point, so without an entry template the panel stays
  // empty.
  if (!SpectatorNamePrefab) return;
  std::string names;
  for (const mp::Player& p : players) {
    engine::Object* entry = engine::Instantiate(SpectatorNamePrefab, &SpectatorPanel->transform());
    if (!entry) continue;
    if (auto* text = entry->GetComponent<engine::ui::Text>()) text->text = p.nickName;
    names += (names.empty() ? "" : ", ") + p.nickName;
  }
  // Compares the joined names, such as "Ann, Bob", with the last logged ones, so the one-second
  // refresh writes a line only when someone joins, leaves or changes place. An empty room at the
  // start logs nothing, as listed_ also starts empty.
  if (names == listed_) return;
  listed_ = names;
  engine::Log::Info("online: room list " + std::to_string(players.size()) + ": " + names);
}

// ratePopupGameObj and ratePopupScript are not registered because OpenRatePopup fills them at run
// time.
ENGINE_REFLECT(BattleUIManager) {
  Field("ratePopupPrefab", &BattleUIManager::ratePopupPrefab);
  Field("exitMenuScript", &BattleUIManager::exitMenuScript);
  Field("spectators", &BattleUIManager::spectators);
  Field("spectatorsNumber", &BattleUIManager::spectatorsNumber);
  Field("roomName", &BattleUIManager::roomName);
  Field("spectatorView", &BattleUIManager::spectatorView);
  Field("scoreP1", &BattleUIManager::scoreP1);
  Field("scoreP2", &BattleUIManager::scoreP2);
  Field("nameP1", &BattleUIManager::nameP1);
  Field("nameP2", &BattleUIManager::nameP2);
  Field("AtkP1", &BattleUIManager::AtkP1);
  Field("AtkP2", &BattleUIManager::AtkP2);
  Field("lifeP1", &BattleUIManager::lifeP1);
  Field("lifeP2", &BattleUIManager::lifeP2);
  Field("p1Life1", &BattleUIManager::p1Life1);
  Field("p1Life3", &BattleUIManager::p1Life3);
  Field("p2Life1", &BattleUIManager::p2Life1);
  Field("p2Life3", &BattleUIManager::p2Life3);
  Field("scoreP1Pos", &BattleUIManager::scoreP1Pos);
  Field("scoreP2Pos", &BattleUIManager::scoreP2Pos);
  Field("nameP1Pos", &BattleUIManager::nameP1Pos);
  Field("nameP2Pos", &BattleUIManager::nameP2Pos);
  Field("AtkP1Pos", &BattleUIManager::AtkP1Pos);
  Field("AtkP2Pos", &BattleUIManager::AtkP2Pos);
  Field("lifeP1Pos", &BattleUIManager::lifeP1Pos);
  Field("lifeP2Pos", &BattleUIManager::lifeP2Pos);
  Field("SpectatorNamePrefab", &BattleUIManager::SpectatorNamePrefab);
  Field("SpectatorScroll", &BattleUIManager::SpectatorScroll);
  Field("SpectatorPanel", &BattleUIManager::SpectatorPanel);
  Field("spectatorListOpen", &BattleUIManager::spectatorListOpen);
  Method("OpenRatePopup", &BattleUIManager::OpenRatePopup);
  Method("OpenExitMenu", &BattleUIManager::OpenExitMenu);
  Method("SendFriendRequest", &BattleUIManager::SendFriendRequest);
  Method("ShareCode", &BattleUIManager::ShareCode);
  Method("ShareCodeLater", &BattleUIManager::ShareCodeLater);
  Method("ChangeSpectatorView", &BattleUIManager::ChangeSpectatorView);
  Method("ToggleSpectatorScroll", &BattleUIManager::ToggleSpectatorScroll);
  Method("RefreshSpectators", &BattleUIManager::RefreshSpectators);
  Method("ChangeSpectatorCamera", &BattleUIManager::ChangeSpectatorCamera);
  Method("ChangeSpectatorElements", &BattleUIManager::ChangeSpectatorElements);
  Method("ResetPosition", &BattleUIManager::ResetPosition);
}

}  // namespace vantor
