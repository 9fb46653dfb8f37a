/*
 * Takes this phone back to character selection when play again is chosen here or on the other
 * phone. Init connects the two buttons and the link's messages, and Reset disconnects them. Both
 * routes end in GoBack, but only PlayAgain sends a message, so the phones do not answer each other
 * endlessly.
 */
#include "lan/MenuController_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"
#include "lan/BattleTasks_LM.h"
#include "lan/TCPConnection.h"

namespace vantor {

void MenuController_LM::Init() {
  if (BattleSceneSingleton* registry = BattleSceneSingleton::i.get()) {
    // Each button is optional; one that is missing is simply not listened to.
    if (engine::ui::Button* button = registry->PlayAgain_LM.get())
      finishButton_.Add(button->onClick, *button, *this, [this] { PlayAgain(); });
    if (engine::ui::Button* button = registry->PlayAgain_LM_ExitMenu.get())
      exitButton_.Add(button->onClick, *button, *this, [this] { PlayAgain(); });
  }
  if (TCPConnection* link = tcpConnection.get())
    messages_.Add(link->onMessageReceived, *link, *this, [this](const Bytes& payload) { OnMessage(payload); });
}

void MenuController_LM::Reset() {
  finishButton_.Remove();
  exitButton_.Remove();
  messages_.Remove();
  playAgainClicked = false;
}

void MenuController_LM::GoBack() {
  // Set before the fade and the reset, so a second request arriving during them is ignored.
  playAgainClicked = true;
  ++count_;
  engine::Log::Info("LAN: play again");
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Selection));
  if (BattleTasks_LM* tasks = battleTasks_LM.get()) tasks->ResetAll();
}

void MenuController_LM::PlayAgain() {
  if (playAgainClicked) return;
  GoBack();
  // Sent only after this phone has begun to leave; without a link it still goes back alone.
  if (TCPConnection* link = tcpConnection.get()) link->CreateAndSendMessage(NetFastEvent::PlayAgain, {});
}

void MenuController_LM::OnMessage(const Bytes& payload) {
  // Other messages arrive here too and are dropped by the code check.
  if (!TCPConnection::ParseMessage(payload, NetFastEvent::PlayAgain, {}) || playAgainClicked) return;
  GoBack();
}

ENGINE_REFLECT(MenuController_LM) {
  Field("tcpConnection", &MenuController_LM::tcpConnection);
  Field("battleTasks_LM", &MenuController_LM::battleTasks_LM);
  Method("PlayAgain", &MenuController_LM::PlayAgain);
}

}  // namespace vantor
