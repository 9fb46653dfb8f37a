#pragma once
// The online match singleton: the local player's role in the current room, the room's and the
// players' property tables, the online code and the connection's clean-up.
//
// This build has no multiplayer service client: the service is never connected and there is no
// room, so every role query answers false, getters give their defaults and setters do nothing.
// `Service` is the stand-in's connection state; callers ask it whether they are connected or in
// a room, and tests set it to check what callers do then.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

// A player of the current room, as the multiplayer service lists it.
struct OnlinePlayer {
  int actorNumber = 0;
  std::string nickName;
};

class OnlineManager : public engine::Component {
 public:
  static engine::Ref<OnlineManager> i;

  // --- the multiplayer service's connection (stand-in) ---
  struct ServiceState {
    bool connected = false;
    bool inRoom = false;
    // What was asked of the service, in order: "ConnectUsingSettings", "LeaveRoom(inactive)",
    // "LeaveRoom", "Disconnect".
    std::vector<std::string> requests;
  };
  static ServiceState& Service();
  static bool IsConnectedToService() { return Service().connected; }
  static bool InRoom() { return Service().inRoom; }
  // Leaves the current room; `becomeInactive` lets the service keep the player as inactive.
  static void LeaveRoom(bool becomeInactive);
  static void DisconnectFromService();
  // Connects the client with its stored settings; success arrives through ConnectedToMaster.
  static void ConnectUsingSettings();
  // The client's callback on reaching the service's master server (raised by a client that
  // connects; the stand-in never does).
  static engine::Event<>& ConnectedToMaster();

  // --- fields ---
  bool hostReady = false;
  bool guestReady = false;
  std::string OpUsername;
  std::string OpUserID;
  bool alreadyFriends = false;
  std::string spectatorCode;

  // --- roles ---
  bool IsPlayer1() const;
  bool IsPlayer2() const;
  bool IsSpectator() const;
  int GetPlayerNumber(const OnlinePlayer& player) const;

  // --- room properties ---
  void SetRoomPropAsString(const std::string& propertie, const std::string& value);
  void SetRoomPropAsInt(const std::string& propertie, int value);
  void SetRoomPropAsFloat(const std::string& propertie, float value);
  std::string GetRoomPropAsString(const std::string& propertie) const;
  int GetRoomPropAsInt(const std::string& propertie) const;
  float GetRoomPropAsFloat(const std::string& propertie) const;

  // --- player properties ---
  void SetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie, const std::string& value);
  void SetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie, int value);
  void SetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie, float value);
  std::string GetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie) const;
  int GetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie) const;
  float GetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie) const;
  void SetPlayerScene(int scene);
  bool ArePlayersSameScene(int scene) const;

  // --- online code and connection ---
  std::string GetOnlineCode() const;
  engine::Routine SetOnlineCode(std::string code);
  // Leaves the room when in one (kept as inactive), then disconnects when connected.
  void CleanConnection();

  void OnCreated() override;
};

}  // namespace vantor
