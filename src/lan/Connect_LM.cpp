/*
 * Passes the two buttons on to Connecting_LM, both with its kPort, so that host and guest meet on
 * the same port.
 */
#include "lan/Connect_LM.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "lan/Connecting_LM.h"
#include "lan/CreateRoomManager.h"

namespace vantor {

void Connect_LM::Create() {
  if (connecting_LM) connecting_LM->StartServerHost(Connecting_LM::kPort);
}

void Connect_LM::Connect() {
  // A missing field reads as an empty string and so stops here just as blank input does.
  const std::string number = CreateRoomManager::Trim(inputIP ? inputIP->text() : std::string());
  if (number.empty() || !connecting_LM) return;
  connecting_LM->JoinGame(number, Connecting_LM::kPort);
}

ENGINE_REFLECT(Connect_LM) {
  Field("inputIP", &Connect_LM::inputIP);
  Field("connecting_LM", &Connect_LM::connecting_LM);
  Method("Create", &Connect_LM::Create);
  Method("Connect", &Connect_LM::Connect);
}

}  // namespace vantor
