/*
 * Drives a TextLink from the component callbacks and turns its failures into log errors. A connect
 * begun on the first frame finishes in a later Step, and a text that Step has just read can go out
 * to the listeners in the same frame.
 */
#include "lan/TCPConnectionManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void TCPConnectionManager::OnFirstFrame() {
  // The listener is opened first so that the connect to this same machine finds the port open.
  StartServer();
  ConnectToServer("127.0.0.1");
}

void TCPConnectionManager::StartServer() {
  std::string error;
  if (!link_.Listen(port, &error)) engine::Log::Error("TCPConnectionManager: could not listen: " + error);
}

void TCPConnectionManager::ConnectToServer(const std::string& serverIp) {
  std::string error;
  if (!link_.Connect(serverIp, port, &error)) engine::Log::Error("TCPConnectionManager: could not connect: " + error);
}

void TCPConnectionManager::OnFrame() {
  for (const std::string& failure : link_.Step()) engine::Log::Error("TCPConnectionManager: " + failure);
  if (std::optional<std::string> text = link_.TakeMessage()) onMessageReceived.Invoke(*text);
}

void TCPConnectionManager::SendNetMessage(const std::string& message) { link_.Send(message); }

void TCPConnectionManager::OnDestroyed() { link_.Close(); }

ENGINE_REFLECT(TCPConnectionManager) {
  Field("port", &TCPConnectionManager::port);
  Method("SendNetMessage", &TCPConnectionManager::SendNetMessage);
}

}  // namespace vantor
