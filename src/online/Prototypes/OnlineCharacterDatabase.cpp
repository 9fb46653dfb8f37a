/*
 * Publishes an object's position to the cloud database, one write at a time. The first frame
 * writes the whole record, and later frames replace just its position child, leaving the animation
 * alone. A filled node_ marks a successful start, and inFlight_ is the gate between writes.
 */
#include "online/Prototypes/OnlineCharacterDatabase.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "frontend/PlayerCloudRecord.h"
#include "online/Prototypes/DatabaseManager.h"

namespace vantor {

namespace {

nlohmann::ordered_json Position(const engine::Vector3& p) {
  nlohmann::ordered_json j;
  j["x"] = FloatJson(p.x);
  j["y"] = FloatJson(p.y);
  j["z"] = FloatJson(p.z);
  return j;
}

}  // namespace

std::string PositionJson(const engine::Vector3& position) { return Position(position).dump(); }

std::string OnlineCharacterJson(const OnlineCharacter& character) {
  nlohmann::ordered_json j;
  j["position"] = Position(character.position);
  j["animation"] = character.animation;
  return j.dump();
}

void OnlineCharacterDatabase::OnFirstFrame() {
  const DatabaseManager* manager = DatabaseManager::i.get();
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  // A manager whose first frame has not run still has an empty userID. The check is not repeated,
  // so this component then stays idle.
  if (!manager || manager->userID.empty() || !cloud) {
    engine::Log::Warning("OnlineCharacterDatabase: no database manager has started");
    return;
  }
  node_ = "onlineBattle/" + manager->userID;
  hostCharacter = {transform().position(), "anim"};
  // Keeping this task makes the first position write wait until the full record is answered.
  inFlight_ = cloud->SetRawJson(node_, OnlineCharacterJson(hostCharacter));
}

void OnlineCharacterDatabase::OnFrame() { UpdatePosition(); }

void OnlineCharacterDatabase::UpdatePosition() {
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  if (node_.empty() || !cloud) return;
  // The position read when the previous write is answered is the latest one.
  if (inFlight_ && !inFlight_->IsCompleted()) return;
  inFlight_ = cloud->SetRawJson(node_ + "/position", PositionJson(transform().position()));
}

ENGINE_REFLECT(OnlineCharacterDatabase) {}

}  // namespace vantor
