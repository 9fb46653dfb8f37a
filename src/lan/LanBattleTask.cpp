/*
 * Gives battle tasks their role test and guarded access to the TCP link; the reference is looked
 * up on each call, so a task whose link has gone simply registers and sends nothing.
 */
#include "lan/LanBattleTask.h"

#include <utility>

#include "engine/reflect/Reflection.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

bool LanBattleTask::isHost() const { return localData && localData->isHost; }

bool LanBattleTask::isGuest() const { return localData && !localData->isHost; }

void LanBattleTask::Listen(std::function<void(const Bytes&)> handler) {
  if (TCPConnection* link = tcpConnection.get()) messages_.Add(link->onMessageReceived, *link, *this, std::move(handler));
}

void LanBattleTask::Send(const Bytes& payload) {
  // Without a link the payload is dropped and the caller is not told.
  if (TCPConnection* link = tcpConnection.get()) link->SendByteMessage(payload);
}

ENGINE_REFLECT(LanBattleTask) {
  Field("tcpConnection", &LanBattleTask::tcpConnection);
  Field("localData", &LanBattleTask::localData);
}

}  // namespace vantor
