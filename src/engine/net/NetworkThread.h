#pragma once
// The one network thread of the socket layer. It starts on the first socket operation and runs
// every socket completion; results reach the main thread through the locked state of each socket
// object, which the game drains once per frame. Shutdown() (called at quit) stops and joins it.
namespace engine::net {

class NetworkThread {
 public:
  static void Shutdown();
  static bool running();
};

}  // namespace engine::net
