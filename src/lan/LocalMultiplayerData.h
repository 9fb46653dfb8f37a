#pragma once
// The LAN match record kept on the persistent LAN object (brought by the LAN menu, scene 11, and
// kept through selection and the battle): this phone's role, the two fighters, the battle's stage,
// speed and length, and the scene each phone is in, with the events raised when both phones share a
// scene and when both reach the battle scene.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/NetEnums.h"

namespace vantor {

class LocalMultiplayerData : public engine::Component {
 public:
  CharacterName HostCharacter = CharacterName::Sora;
  CharacterName GuestCharacter = CharacterName::Sora;
  int stage = 0;
  int gameSpeed = 0;
  bool isHost = false;
  int timer = 0;
  int guestScene = 0;
  int hostScene = 0;
  bool battleStarted = false;

  engine::Event<> onPlayerTypeChanged;
  engine::Event<> onPlayersInSameScene;
  engine::Event<> onPlayersReachBattleScene;

  // Sets `isHost` and the app-wide LAN role (Host for true, Guest for false), then raises
  // onPlayerTypeChanged.
  void ChangePlayerType(bool hostType);
  void SetHostScene(int scene);
  void SetGuestScene(int scene);
  bool PlayersInSameScene() const { return guestScene == hostScene; }

 private:
  void CheckScenes();
};

}  // namespace vantor
