/*
 * Turns the JSON form of an attack data record into a shared object and answers what its power
 * level is worth. FromJson checks the key names first, then reads the two integers, then the
 * optional flag and template; the first refusal returns empty. The record is filled while still
 * mutable and handed out as a pointer to const.
 */
#include "attacks/data/AttackData.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/LoadContext.h"

namespace vantor {
namespace {

constexpr const char* kKeys[] = {"elementType", "powerLevel", "jumpable", "explotion"};

// An absent key counts as success and leaves `out` as the caller set it, so the zeros in FromJson
// become the defaults Wind and Lv1. A value written 1.0 is refused, because the JSON library
// stores it as a float.
bool ReadInt(const nlohmann::json& json, const char* key, int64_t& out, std::string& error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_number_integer()) return error = std::string("'") + key + "' must be an integer", false;
  out = it->get<int64_t>();
  return true;
}

[[maybe_unused]] const bool kRegistered = (engine::Assets::RegisterRecordKind<AttackData>(), true);

}  // namespace

int32_t AttackData::GetDamage() const {
  switch (powerLevel) {
    case PowerLevel::Lv1: return 1;
    case PowerLevel::Lv2: return 2;
    case PowerLevel::Lv3: return 3;
    case PowerLevel::Indestructible: return 5;
  }
  return 1;
}

int32_t AttackData::GetDefense() const {
  switch (powerLevel) {
    case PowerLevel::Lv1: return 0;
    case PowerLevel::Lv2: return 1;
    case PowerLevel::Lv3: return 2;
    case PowerLevel::Indestructible: return 20;
  }
  return 0;
}

std::shared_ptr<const AttackData> AttackData::FromJson(const nlohmann::json& json, std::string recordName,
                                                       std::string& error) {
  if (!json.is_object()) return error = "an attack data record is a JSON object", nullptr;
  // Every key is optional, so without this check a misspelled key would pass unnoticed as an
  // absent one.
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) return error = "unknown key '" + key + "'", nullptr;
  }
  auto record = std::make_shared<AttackData>();
  record->name = std::move(recordName);
  int64_t element = 0;
  int64_t power = 0;
  if (!ReadInt(json, "elementType", element, error) || !ReadInt(json, "powerLevel", power, error)) return nullptr;
  // The range is tested on the 64-bit value, before the cast to a 32-bit enum, where 4294967296
  // would wrap to 0 and pass as Wind.
  if (element < 0 || element > 5)
    return error = "'elementType' " + std::to_string(element) + " is not one of 0..5", nullptr;
  record->elementType = static_cast<ElementType>(element);
  if (power < 0 || power > 3) {
    engine::Log::Warning("attack data '" + record->name + "': 'powerLevel' " + std::to_string(power) +
                         " is not one of 0..3; read as Lv1");
    power = 0;
  }
  record->powerLevel = static_cast<PowerLevel>(power);
  if (auto it = json.find("jumpable"); it != json.end()) {
    if (!it->is_boolean()) return error = "'jumpable' must be true or false", nullptr;
    record->jumpable = it->get<bool>();
  }
  // A null here means no explosion, while a null under the other keys is refused.
  if (auto it = json.find("explotion"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return error = "'explotion' must be a template resource path", nullptr;
    record->explotion = engine::Assets::LoadTemplate(it->get<std::string>(), error);
    if (!record->explotion) return nullptr;
  }
  return record;
}

}  // namespace vantor
