#pragma once
// Shared look-ups of the LAN battle: the components on the persistent LAN object and the LAN
// fighter record of a fighter object.
#include "engine/core/Object.h"
#include "lan/LocalMultiplayerData.h"

namespace vantor {

class PlayerController_LM;

// A component of the LAN object (null without one).
template <class T>
T* LanComponent() {
  LocalMultiplayerData* data = LocalMultiplayerData::i.get();
  return data ? data->GetComponent<T>() : nullptr;
}

PlayerController_LM* LanFighter(const engine::Object* fighter);
// players[id] of the battle registry, for ids 0 and 1 only while both fighters exist.
PlayerController_LM* LanFighterById(int playerId);

}  // namespace vantor
