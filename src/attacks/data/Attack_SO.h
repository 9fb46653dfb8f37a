#pragma once
// The attack speed record: the speed an attack starts from and its current speed, written at run
// time (ChangeAtkSpeed). Records are shared assets (assets/data/Attack_SO/<name>.json,
// { "originalSpeed": 1, "speed": 1 }): every holder of the same record sees a new speed at once;
// it lasts until written again or the app ends (the stored file is not changed).
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldCodec.h"

namespace vantor {

class Attack_SO {
 public:
  static constexpr const char* kKind = "Attack_SO";
  static constexpr const char* kFolder = "data/Attack_SO";

  std::string name;
  float originalSpeed = 0.f;
  float speed = 0.f;

  static std::shared_ptr<Attack_SO> FromJson(const nlohmann::json& json, std::string recordName, std::string& error);
  static std::shared_ptr<Attack_SO> Load(std::string_view recordName, std::string& error);
  static void RegisterKind();
};

using Attack_SORef = std::shared_ptr<Attack_SO>;

}  // namespace vantor

template <>
struct engine::FieldCodec<vantor::Attack_SORef> {
  static const char* TypeName() { return "attack speed"; }
  static bool Set(vantor::Attack_SORef& f, const nlohmann::json& v, LoadContext& ctx, std::string& error);
  static nlohmann::json Get(const vantor::Attack_SORef& f) {
    if (!f) return nullptr;
    return f->name;
  }
};
