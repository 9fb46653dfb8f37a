#include "attacks/data/Attack_SO.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/reflect/LoadContext.h"

namespace vantor {
namespace {

bool ReadSpeed(const nlohmann::json& json, const char* key, float& out, std::string& error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    return error = std::string("'") + key + "' must be a finite number", false;
  out = it->get<float>();
  return true;
}

[[maybe_unused]] const bool kRegistered = (Attack_SO::RegisterKind(), true);

}  // namespace

std::shared_ptr<Attack_SO> Attack_SO::FromJson(const nlohmann::json& json, std::string recordName,
                                               std::string& error) {
  if (!json.is_object()) return error = "an attack speed record is a JSON object", nullptr;
  for (const auto& [key, value] : json.items())
    if (key != "originalSpeed" && key != "speed") return error = "unknown key '" + key + "'", nullptr;
  auto record = std::make_shared<Attack_SO>();
  record->name = std::move(recordName);
  if (!ReadSpeed(json, "originalSpeed", record->originalSpeed, error) || !ReadSpeed(json, "speed", record->speed, error))
    return nullptr;
  return record;
}

void Attack_SO::RegisterKind() { engine::Assets::RegisterRecordKind<Attack_SO>(); }

std::shared_ptr<Attack_SO> Attack_SO::Load(std::string_view recordName, std::string& error) {
  RegisterKind();
  auto loaded = engine::Assets::Load<Attack_SO>(kKind, recordName, error);
  // The record is shared and its speed is written at run time.
  return std::const_pointer_cast<Attack_SO>(loaded);
}

}  // namespace vantor

namespace engine {

bool FieldCodec<vantor::Attack_SORef>::Set(vantor::Attack_SORef& f, const nlohmann::json& v, LoadContext& ctx,
                                           std::string& error) {
  if (v.is_null()) return f.reset(), true;
  if (!v.is_string()) return error = "expected an attack speed record name", false;
  vantor::Attack_SO::RegisterKind();
  auto loaded = ctx.LoadShared(vantor::Attack_SO::kKind, v.get<std::string>(), error);
  if (!loaded) return false;
  f = std::const_pointer_cast<vantor::Attack_SO>(std::static_pointer_cast<const vantor::Attack_SO>(loaded));
  return true;
}

}  // namespace engine
