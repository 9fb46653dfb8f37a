/*
 * Sets marks on players and on the room, and asks about them later by the same keys. Each call
 * passes through Service(), so being offline and being outside a room are handled alike. Nothing
 * is cached here: the answers come from the service's tables at the time of asking.
 */
#include "online/Prototypes/OnlineCustomProperties.h"

#include "core/Utilities.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"
#include "services/mp/ServiceClient.h"

namespace vantor {
namespace {

// Null covers both a missing service client and one that is not in a room.
services::mp::ServiceClient* Service() {
  services::mp::ServiceClient* service = services::mp::Active().Service();
  return service && service->InRoom() ? service : nullptr;
}

}  // namespace

bool OnlineCustomProperties::FirstTwoHave(const char* key) const {
  const services::mp::ServiceClient* service = Service();
  // This also keeps the two index reads below in range. Later players are not looked at: with
  // three in the room, an unmarked third does not change the answer.
  if (!service || service->Players().size() < 2) return false;
  for (size_t k = 0; k < 2; ++k)
    if (!service->PlayerProp(service->Players()[k].actor, key)) return false;
  return true;
}

void OnlineCustomProperties::CharacterSelected() {
  if (auto* service = Service()) service->SetLocalPlayerProps({{"PlayerSelected", true}});
}

bool OnlineCustomProperties::AreCharactersSelected() const { return FirstTwoHave("PlayerSelected"); }

void OnlineCustomProperties::PlayerReadyToBattle() {
  if (auto* service = Service()) service->SetLocalPlayerProps({{"ReadyToBattle", true}});
}

bool OnlineCustomProperties::ArePlayersReady() const { return FirstTwoHave("ReadyToBattle"); }

void OnlineCustomProperties::CleanCustomProperties() {
  if (auto* service = Service()) service->ForgetLocalProps();
}

void OnlineCustomProperties::SetCounter() {
  auto* service = Service();
  if (!service) return;
  const int64_t now = Utilities::GetDateTime();
  // The property holds an absolute moment, not a time left, so reading it late does not shift the
  // start.
  service->SetRoomProps({{"Timer", now + kCounterDelayTicks}});
}

void OnlineCustomProperties::SetStage(int stage) {
  if (auto* service = Service()) service->SetRoomProps({{"Stage", int32_t{stage}}});
}

void OnlineCustomProperties::SetPlayerScene(int scene) {
  // The type matters: ArePlayersSameScene accepts int32_t alone and treats another integer type as
  // no match.
  if (auto* service = Service()) service->SetLocalPlayerProps({{"Scene", int32_t{scene}}});
}

bool OnlineCustomProperties::ArePlayersSameScene(int scene) const {
  const services::mp::ServiceClient* service = Service();
  if (!service) return true;
  for (const services::mp::PlayerInfo& p : service->Players()) {
    const auto value = service->PlayerProp(p.actor, "Scene");
    // A missing property and a wrong type both end as null, so one player without a scene makes
    // the answer false.
    const auto* n = value ? std::get_if<int32_t>(&*value) : nullptr;
    if (!n || *n != scene) return false;
  }
  return true;
}

ENGINE_REFLECT(OnlineCustomProperties) {
  Method("CharacterSelected", &OnlineCustomProperties::CharacterSelected);
  Method("PlayerReadyToBattle", &OnlineCustomProperties::PlayerReadyToBattle);
  Method("CleanCustomProperties", &OnlineCustomProperties::CleanCustomProperties);
  Method("SetCounter", &OnlineCustomProperties::SetCounter);
  Method("SetStage", &OnlineCustomProperties::SetStage);
  Method("SetPlayerScene", &OnlineCustomProperties::SetPlayerScene);
}

}  // namespace vantor
