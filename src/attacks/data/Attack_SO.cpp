/*
 * Reads an attack speed record from JSON, refusing unknown keys and values that are not finite
 * numbers, and registers the record kind during static initialisation.
 */
#include "attacks/data/Attack_SO.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/reflect/LoadContext.h"

namespace vantor {
namespace {

// Whole numbers such as 1 are accepted as well as fractions. An absent key succeeds without
// touching `out`, so that speed keeps the record's default of 0.
bool ReadSpeed(const nlohmann::json& json, const char* key, float& out, std::string& error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    return error = std::string("'") + key + "' must be a finite number", false;
  out = it->get<float>();
  return true;
}

[[maybe_unused]] const bool kRegistered = (engine::Assets::RegisterRecordKind<Attack_SO>(), true);

}  // namespace

std::shared_ptr<Attack_SO> Attack_SO::FromJson(const nlohmann::json& json, std::string recordName,
                                               std::string& error) {
  if (!json.is_object()) return error = "an attack speed record is a JSON object", nullptr;
  for (const auto& [key, value] : json.items())
    if (key != "originalSpeed" && key != "speed") return error = "unknown key '" + key + "'", nullptr;
  // Stays non-const to the end, since `speed` is written after loading.
  auto record = std::make_shared<Attack_SO>();
  record->name = std::move(recordName);
  if (!ReadSpeed(json, "originalSpeed", record->originalSpeed, error) || !ReadSpeed(json, "speed", record->speed, error))
    return nullptr;
  return record;
}

}  // namespace vantor
