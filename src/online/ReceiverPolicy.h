#pragma once
// Who may make each remote call of the online match. The server stamps every call with its
// sender; a call is run only when that sender holds the role the call belongs to (player 1,
// player 2, a player, the master, the owner of the object's view, any member of the room), so no
// peer can start a battle, end it, or mirror a fighter that is not its own. A refused call is
// logged once per method and sender, and dropped.
#include <string_view>

#include "services/mp/Client.h"

namespace vantor {

// OtherPlayer: one of the two players, never the receiver itself.
enum class CallSenderRule { Player1, Player2, APlayer, OtherPlayer, Master, ViewOwner, AnyMember, Nobody };

// The rule of a method name (calls that no table row names belong to the players).
CallSenderRule SenderRuleOf(std::string_view method);

// Whether `sender` may make the call `method` on `object`, under the roles of the active client.
bool AcceptRemoteCall(const services::mp::Player& sender, const engine::Object& object, std::string_view method);

// Whether another player's object made from `t` gets a copy here. A fighter (a template whose
// data card is of the type "Char") is copied only from player 1 or player 2, and only while that
// player has no fighter here yet: a spectator's fighter and a second fighter of one player are
// refused and logged.
bool AcceptRemoteObject(const services::mp::Player& owner, const engine::Template& t);

// Makes AcceptRemoteCall the multiplayer client's call filter and AcceptRemoteObject its object
// filter (once per process is enough).
void InstallReceiverPolicy();

}  // namespace vantor
