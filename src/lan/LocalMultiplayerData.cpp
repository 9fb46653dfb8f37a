/*
 * Holds the current LAN match record and raises events as the two phones move between scenes.
 * SetHostScene and SetGuestScene each store one side's scene, then CheckScenes compares the pair.
 * The static reference i names the newest instance.
 */
#include "lan/LocalMultiplayerData.h"

#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Ref<LocalMultiplayerData> LocalMultiplayerData::i;

void LocalMultiplayerData::OnCreated() {
  if (LocalMultiplayerData* old = i.get(); old && old != this) {
    engine::Log::Info("LAN object replaced by the new LAN menu's");
    // Destroys from the root of the old object's hierarchy, so whatever shares that hierarchy goes
    // with it.
    runtime().Destroy(&old->object().transform().root().object());
  }
  i = this;
}

void LocalMultiplayerData::OnDestroyed() {
  // A replaced record must not clear the reference when it already points to its successor.
  if (i.get() == this) i.reset();
}

void LocalMultiplayerData::ChangePlayerType(bool hostType) {
  isHost = hostType;
  if (SystemManager* state = SystemManager::i.get())
    state->playerType = hostType ? PlayerType::Host : PlayerType::Guest;
  onPlayerTypeChanged.Invoke();
}

void LocalMultiplayerData::SetHostScene(int scene) {
  hostScene = scene;
  CheckScenes();
}

void LocalMultiplayerData::SetGuestScene(int scene) {
  guestScene = scene;
  CheckScenes();
}

void LocalMultiplayerData::CheckScenes() {
  // Raised on each report while the scenes match, with no once-only guard like the one below.
  if (guestScene == hostScene) onPlayersInSameScene.Invoke();
  // Once per meeting in the battle scene: a report of scene 5 repeated while both are there does
  // not start the battle a second time.
  const bool inBattle = hostScene == SceneIndex(Scene::Battle) && guestScene == SceneIndex(Scene::Battle);
  if (inBattle && !battleSceneReported_) {
    // Set before the event, so a listener that reports a scene again does not raise it twice.
    battleSceneReported_ = true;
    onPlayersReachBattleScene.Invoke();
  } else if (!inBattle) {
    // Arms the event again: scenes 5 and 5 raise it, 4 and 5 clear the flag, and a return to 5 and
    // 5 raises it once more.
    battleSceneReported_ = false;
  }
}

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::CharacterName, 0, 7);

namespace vantor {

ENGINE_REFLECT(LocalMultiplayerData) {
  Field("HostCharacter", &LocalMultiplayerData::HostCharacter);
  Field("GuestCharacter", &LocalMultiplayerData::GuestCharacter);
  Field("stage", &LocalMultiplayerData::stage);
  Field("gameSpeed", &LocalMultiplayerData::gameSpeed);
  Field("isHost", &LocalMultiplayerData::isHost);
  Field("timer", &LocalMultiplayerData::timer);
  Method("ChangePlayerType", &LocalMultiplayerData::ChangePlayerType);
  Method("SetHostScene", &LocalMultiplayerData::SetHostScene);
  Method("SetGuestScene", &LocalMultiplayerData::SetGuestScene);
}

}  // namespace vantor
