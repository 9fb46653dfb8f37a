#pragma once
// A multiplayer client for tests, installed for its lifetime: the test sets whether it is
// connected and in a room, and it records the connection requests it is asked for, in order
// ("ConnectUsingSettings", "LeaveRoom(inactive)", "LeaveRoom", "Disconnect"). Everything else
// answers as the offline client does.
#include <string>
#include <vector>

#include "services/mp/OfflineClient.h"

namespace vantor::testing {

class RecordingClient : public services::mp::OfflineClient {
 public:
  RecordingClient() : previous_(services::mp::Install(this)) {}
  ~RecordingClient() override { services::mp::Install(previous_); }
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  bool connected = false;
  bool inRoom = false;
  std::vector<std::string> requests;

  // Sets the connection state and forgets the requests so far.
  void Reset(bool isConnected, bool isInRoom) {
    connected = isConnected;
    inRoom = isInRoom;
    requests.clear();
  }

  bool IsConnected() const override { return connected; }
  bool InRoom() const override { return inRoom; }
  void ConnectUsingSettings() override { requests.push_back("ConnectUsingSettings"); }
  void LeaveRoom(bool becomeInactive) override {
    requests.push_back(becomeInactive ? "LeaveRoom(inactive)" : "LeaveRoom");
    inRoom = false;
  }
  void Disconnect() override {
    requests.push_back("Disconnect");
    inRoom = false;
    connected = false;
  }

 private:
  services::mp::Client* previous_;
};

}  // namespace vantor::testing
