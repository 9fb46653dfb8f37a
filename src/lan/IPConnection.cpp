/*
 * Wraps a TextLink in a component: it listens from the first frame, steps the link every frame and
 * closes it on destruction or quit. Link failures are logged and not returned, so a caller of
 * StartServer or ConnectToServer gets no result to test.
 */
#include "lan/IPConnection.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/reflect/Reflection.h"
#include "lan/TextMessages.h"

namespace vantor {

void IPConnection::OnFirstFrame() { StartServer(); }

void IPConnection::StartServer() {
  std::string error;
  if (!link_.Listen(port, &error)) {
    engine::Log::Error("Failed to start TCP server: " + error);
    return;
  }
  // Set after a successful Listen alone; connecting out leaves it as it was.
  isRunning = true;
}

void IPConnection::ConnectToServer(const std::string& ip) {
  std::string error;
  if (!link_.Connect(ip, port, &error)) engine::Log::Error("Failed to connect to server: " + error);
}

void IPConnection::OnFrame() {
  for (const std::string& failure : link_.Step()) engine::Log::Error(failure);
  if (std::optional<std::string> text = link_.TakeMessage()) onMessageReceived.Invoke(*text);
}

void IPConnection::SendNetMessage(const std::string& message) { link_.Send(message); }

void IPConnection::SendNetEventMessage(NetMessage netMessage) {
  // The record was passed by value, so the stamp does not show in the caller's copy.
  netMessage.ipSender = GetLocalIPAddress();
  SendNetMessage(NetMessageToJson(netMessage));
}

std::string IPConnection::GetLocalIPAddress() { return engine::net::OwnIPv4Address("0.0.0.0"); }

void IPConnection::CloseConnection() {
  // Reached from OnQuit, OnDestroyed and direct calls, so it can run more than once on the same
  // link.
  isRunning = false;
  link_.Close();
}

void IPConnection::OnDestroyed() {
  CloseConnection();
  onMessageReceived.RemoveAllListeners();
}

void IPConnection::OnQuit() { CloseConnection(); }

ENGINE_REFLECT(IPConnection) {
  Field("port", &IPConnection::port);
  Method("StartServer", &IPConnection::StartServer);
  Method("ConnectToServer", &IPConnection::ConnectToServer);
  Method("SendNetMessage", &IPConnection::SendNetMessage);
  Method("CloseConnection", &IPConnection::CloseConnection);
}

}  // namespace vantor
