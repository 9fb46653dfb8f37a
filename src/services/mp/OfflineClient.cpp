/*
 * Gives the offline client its few behaviours that do something: a local clock, local creation and
 * removal of objects, and calls that run here.
 */
#include "services/mp/OfflineClient.h"

#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace vantor::services::mp {

int OfflineClient::ServerTimeMs() const {
  return static_cast<int>(engine::Runtime::Current().time().realtimeSinceStartup * 1000.0);
}

engine::Object* OfflineClient::Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                                           const engine::Quaternion& rotation) {
  if (!t) return nullptr;
  return engine::Instantiate(t, position, rotation);
}

void OfflineClient::Destroy(engine::Object& object) { object.runtime().Destroy(&object); }

void OfflineClient::Send(engine::Component& view, Target target, std::string_view method, CallArgs args) {
  // With no server to relay it, `AllViaServer` runs at once, just like `All`; calls for other
  // targets are dropped silently.
  if (target == Target::All || target == Target::AllViaServer) DispatchHere(view, method, args);
}

}  // namespace vantor::services::mp
