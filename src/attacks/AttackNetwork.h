#pragma once
// What the attack objects ask of the multiplayer service, in one place. This build has no
// multiplayer client: every object is this client's own, a remote call "to every client" reaches
// this client only (the sender is one of them), a networked creation is a local creation and a
// networked removal a local one. The online issue replaces these bodies; the callers already
// follow the online rules through them.
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/MethodArg.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace vantor::attacknet {

// This client is connected to the multiplayer service (only around online battles).
bool Connected();
// The battle runs over the multiplayer service.
bool OnlineBattle();
// This client watches the battle as a spectator.
bool IsSpectator();
// The object's network copy is this client's own (always true without a multiplayer client).
bool IsMine(const engine::Object& object);
// The place of the object's owner in the room's player list: 1 player 1, 2 player 2, 0 another
// place or no owner known.
int OwnerPlayerNumber(const engine::Object& object);
// A remote call through `view`'s object to every client in the room, the sender included.
void SendToAll(engine::Component& view, std::string_view method, const engine::MethodArg& arg = {});
// Creates `t` on every client in the room, owned by this client.
engine::Object* Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                            const engine::Quaternion& rotation);
// Asks the service to remove the object on every client (only the owner's request counts).
void Destroy(engine::Object& object);

}  // namespace vantor::attacknet
