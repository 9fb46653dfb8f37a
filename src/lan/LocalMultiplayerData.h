#pragma once
// The LAN match record kept on the persistent LAN object (brought by the LAN menu, scene 11, and
// kept through selection and the battle): this phone's role, the two fighters, the battle's stage,
// speed and length, and the scene each phone is in, with the events raised when both phones share a
// scene and when both reach the battle scene.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/NetEnums.h"

namespace vantor {

// One LAN object at a time: a LAN object created while another exists (the LAN menu loaded again
// while the old one was kept) replaces it, and the old one is destroyed with its links, so that
// two links never compete for the same ports. The newer one wins because the new scene's controls
// are bound to it.
class LocalMultiplayerData : public engine::Component {
 public:
  static engine::Ref<LocalMultiplayerData> i;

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

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void CheckScenes();

  bool battleSceneReported_ = false;
};

}  // namespace vantor
