#pragma once
// The end of an online battle and the loss of the connection.
//
//  - FinishMenu: the online finish menu's rematch agreement. The first fighter to press play
//    again invites ("OpponentReadyRematch" to the others) and waits; the other fighter's menu
//    swaps to its rematch button, and accepting restarts it and answers; the inviter, receiving
//    the answer, restarts too and sends the spectators back to the waiting room
//    ("SpectatorLoading"). Both pressing at about the same time restart each other. Spectators
//    ignore invitations. Without an agreement the battle's 40 s countdown restarts everybody.
//  - OnPlayerDisconnect: when this client loses its connection it logs the cause and goes to the
//    start menu with the notice "Player has disconnected". A client without a connection reaches
//    nobody, so it runs that handler itself instead of sending it.
//  - Disconnet: leaves the room and the service on a local control (never from the network).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class OnlineChat;

class FinishMenu : public engine::Component {
 public:
  engine::Ref<engine::Object> playAgain_btn;
  engine::Ref<engine::Object> wait_btn;
  engine::Ref<engine::Object> rematch_btn;
  bool invitationSent = false;
  engine::Ref<engine::Object> iconChat;
  engine::Ref<OnlineChat> chat;
  bool SpectatorReady = false;

  // --- UI actions ---
  void SendInvitation();
  void Rematch();
  // Play again against the computer: restarts, or first asks for a rating once "RateGame" has
  // counted six battles (100 means never ask again).
  void reboot();
  void exitGame();
  void OpenChat();
  void ArePlayersInSelectionScene();

  // --- remote-callable ---
  void OpponentReadyRematch();
  void SpectatorLoading();
};

class OnPlayerDisconnect : public engine::Component {
 public:
  static constexpr float kNoticeSeconds = 4.f;
  void PlayerDisconnected();
  void OnCreated() override;
};

class Disconnet : public engine::Component {
 public:
  void DisconnectOtherPlayer();
};

}  // namespace vantor
