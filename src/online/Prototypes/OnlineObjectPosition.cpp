/*
 * Moves an object to positions read from the cloud database. It listens on the same child node
 * that OnlineCharacterDatabase writes, and UpdatePosition handles each event from there. The
 * listener lasts from the first frame until the component is destroyed.
 */
#include "online/Prototypes/OnlineObjectPosition.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflection.h"
#include "online/Prototypes/DatabaseManager.h"

namespace vantor {

void OnlineObjectPosition::OnFirstFrame() {
  const DatabaseManager* manager = DatabaseManager::i.get();
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  if (!manager || manager->userID.empty() || !cloud) {
    engine::Log::Warning("OnlineObjectPosition: no database manager has started");
    return;
  }
  // The callback tests this reference before using the component, instead of relying on a raw
  // pointer.
  engine::Ref<OnlineObjectPosition> self(this);
  listener_ = cloud->AddValueListener("onlineBattle/" + manager->userID + "/position",
                                      [self](const services::cloud::ValueEvent& e) {
                                        if (self) self->UpdatePosition(e);
                                      });
}

void OnlineObjectPosition::OnDestroyed() {
  // Zero means no listener was registered, as when the first frame found no manager.
  if (services::cloud::CloudClient* cloud = services::cloud::Installed(); cloud && listener_)
    cloud->RemoveValueListener(listener_);
  listener_ = 0;
}

void OnlineObjectPosition::UpdatePosition(const services::cloud::ValueEvent& change) {
  if (change.error != services::cloud::DbError::None) {
    engine::Log::Error(std::string(services::cloud::DbErrorName(change.error)));
    return;
  }
  // A node that is absent leaves the object where it is.
  if (!change.snapshot.exists) return;
  engine::Log::Info(change.snapshot.json);
  if (DatabaseManager* manager = DatabaseManager::i.get()) manager->Show(change.snapshot.json);
  const auto j = nlohmann::json::parse(change.snapshot.json, nullptr, false);
  // Accepts an axis only if it is a number that stays finite as a float; malformed JSON fails the
  // object test.
  const auto axis = [&](const char* name, float& out) {
    if (!j.is_object() || !j.contains(name) || !j[name].is_number()) return false;
    out = j[name].get<float>();
    return std::isfinite(out);
  };
  engine::Vector3 at;
  // All three axes must pass before the object moves, so {"x": 1, "y": 2} changes nothing.
  if (axis("x", at.x) && axis("y", at.y) && axis("z", at.z)) transform().SetPosition(at);
}

ENGINE_REFLECT(OnlineObjectPosition) {}

}  // namespace vantor
