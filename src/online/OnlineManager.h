#pragma once
// The online match singleton: the local player's role in the current room, the room's and the
// players' property tables, the online code and the connection's clean-up.
//
// Every answer comes from the process's multiplayer client (services/mp/Client.h); the static
// wrappers are the connection calls the game's scenes make. Without a connection there is no
// room: every role query answers false, getters give their defaults and setters do nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/mp/Client.h"
#include "services/mp/Protocol.h"

namespace vantor {

// A player of the current room, as the multiplayer service lists it.
using OnlinePlayer = services::mp::Player;

class OnlineManager : public engine::Component {
 public:
  static engine::InstanceHandle<OnlineManager> i;

  // --- the multiplayer service's connection ---
  // Leaves the current room; `becomeInactive` lets the service keep the player as inactive.
  static void LeaveRoom(bool becomeInactive);
  static void DisconnectFromService();
  // Connects the client with its stored settings; success arrives through ConnectedToMaster.
  static void ConnectUsingSettings();
  // The client's callback on reaching the service's master server.
  static engine::Event<>& ConnectedToMaster() { return services::mp::Active().connectedToMaster; }

  // --- fields ---
  bool hostReady = false;
  bool guestReady = false;
  std::string OpUsername;
  std::string OpUserID;
  bool alreadyFriends = false;
  std::string spectatorCode;
  // The lobby's region choices: "Change" first, then the service's region codes.
  std::vector<std::string> regions;
  // The room list the service delivered last.
  std::vector<services::mp::RoomInfo> rooms;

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
  // The local player's "Scene".
  void SetPlayerScene(int scene);
  // Both of the first two players of the list have a "Scene" and it is `scene`.
  bool ArePlayersSameScene(int scene) const;

  // --- online code and connection ---
  // The current room's name, "-" and the region without "/*" (room 4711 in eu/* is "4711-eu").
  std::string GetOnlineCode() const;
  // Publishes the code under the signed-in account's "onlineCode", so that friends can watch.
  engine::Routine SetOnlineCode(std::string code);

  // --- friends (the opponent's account id) ---
  // An accepted friend gets the popup "This player is already your friend, or the request cannot
  // be made"; a request he sent is accepted; otherwise a request is sent to him.
  engine::Routine CheckIfHaveFriend(std::string friendID);
  // Sets `alreadyFriends` from the player's entry about him: false without one, true when it is
  // accepted; an entry not yet accepted leaves the flag as it was.
  engine::Routine CheckIfAlreadyFriends(std::string friendID);
  // Leaves the room when in one (kept as inactive), then disconnects when connected; logs "try
  // Disconnect" first, and does nothing at all without a connection.
  void CleanConnection();

  // Remote-callable (no client sends it): stores a stage 0..6 as "Stage", sets `guestReady` and
  // has the selection screen go to battle.
  void SetGuestReady(int stage);

  void OnCreated() override;

 private:
  void OnPlayerLeft(const OnlinePlayer& player);
  void OnDisconnected();
  // The room's players as last seen, so that a leaver's place is known after it left.
  std::vector<OnlinePlayer> knownPlayers_;
};

}  // namespace vantor
