/*
 * Keeps copies near the master's position: messages merely update netPosition, and OnFrame does
 * the moving.
 */
#include "online/Prototypes/SetNetworkPosition.h"

#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// Starting from its own position keeps the gap at 0 until a first message arrives.
void SetNetworkPosition::OnFirstFrame() { netPosition = transform().position(); }

void SetNetworkPosition::OnFrame() {
  const engine::Vector3 position = transform().position();
  if (services::mp::Active().IsMasterClient()) {
    services::mp::Active().Send(*this, services::mp::Target::OthersKept, "CorrectPosition",
                                engine::MethodArg{position});
    return;
  }
  const float d = engine::Vector3::Distance(position, netPosition);
  // A gap of 12 is closed at once, a gap of 4 shrinks by 0.2 to 3.8, and a gap of 1 is left alone.
  if (d > kSnapDistance)
    transform().SetPosition(netPosition);
  else if (d > kNearDistance)
    transform().SetPosition(position + (netPosition - position) * kStep);
}

void SetNetworkPosition::CorrectPosition(engine::Vector3 newPosition) { netPosition = newPosition; }

ENGINE_REFLECT(SetNetworkPosition) {
  Field("PV", &SetNetworkPosition::PV);
  Field("netPosition", &SetNetworkPosition::netPosition);
  RemoteMethod("CorrectPosition", &SetNetworkPosition::CorrectPosition);
}

}  // namespace vantor
