/*
 * Keeps both phones' current scenes in one match record, with a host slot and a guest slot. A
 * local load arrives through the scene manager's event, goes into this phone's own slot and is
 * sent over the link. A report from the link goes into the opposite slot and is not answered, so
 * messages cannot bounce between the phones.
 */
#include "lan/UpdatePlayersScene.h"

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

void UpdatePlayersScene::OnFirstFrame() {
  runtime().GetSystem<engine::SceneManager>().sceneLoaded.AddListener(*this,
                                                                      [this](int scene) { OnSceneLoaded(scene); });
  // The link must be set by the first frame, because this is the only place that subscribes to it.
  if (TCPConnection* link = tcpConnection.get())
    link->onMessageReceived.AddListener(*this, [this](const Bytes& payload) { OnMessage(payload); });
}

void UpdatePlayersScene::OnSceneLoaded(int scene) {
  LocalMultiplayerData* data = localData.get();
  if (!data) return;
  // If the host loads scene 4, it stores host = 4 here and sends 4; the guest's OnMessage then
  // also stores host = 4.
  if (data->isHost) data->SetHostScene(scene);
  else data->SetGuestScene(scene);
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(EncodeTypedInt(NetFastEvent::SceneChange, scene));
}

void UpdatePlayersScene::OnMessage(const Bytes& payload) {
  LocalMultiplayerData* data = localData.get();
  if (!data) return;
  std::optional<int32_t> scene = DecodeTypedInt(payload, NetFastEvent::SceneChange);
  // A payload that does not decode as a SceneChange leaves the record untouched.
  if (!scene) return;
  if (data->isHost) data->SetGuestScene(*scene);
  else data->SetHostScene(*scene);
}

void UpdatePlayersScene::CheckIfPlayersAreInSameScene() {
  LocalMultiplayerData* data = localData.get();
  TCPConnection* link = tcpConnection.get();
  if (!data || !link || data->PlayersInSameScene()) return;
  link->SendByteMessage(EncodeTypedInt(NetFastEvent::SceneChange, runtime().GetSystem<engine::SceneManager>().activeSceneIndex()));
}

ENGINE_REFLECT(UpdatePlayersScene) {
  Field("TCPConnection", &UpdatePlayersScene::tcpConnection);
  Field("localData", &UpdatePlayersScene::localData);
  Method("CheckIfPlayersAreInSameScene", &UpdatePlayersScene::CheckIfPlayersAreInSameScene);
}

}  // namespace vantor
