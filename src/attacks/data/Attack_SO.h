#pragma once
// The attack speed record: the speed an attack starts from and its current speed, written at run
// time (ChangeAtkSpeed). Records are shared assets (assets/data/Attack_SO/<name>.json,
// { "originalSpeed": 1, "speed": 1 }): every holder of the same record sees a new speed at once;
// it lasts until written again or the app ends (the stored file is not changed).
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/RecordRef.h"

namespace vantor {

class Attack_SO {
 public:
  static constexpr const char* kKind = "Attack_SO";
  static constexpr const char* kFolder = "data/Attack_SO";
  static constexpr const char* kTypeName = "attack speed";

  std::string name;
  float originalSpeed = 0.f;
  float speed = 0.f;

  static std::shared_ptr<Attack_SO> FromJson(const nlohmann::json& json, std::string recordName, std::string& error);
  // The record is shared and its speed is written at run time.
  static std::shared_ptr<Attack_SO> Load(std::string_view recordName, std::string& error) {
    return std::const_pointer_cast<Attack_SO>(engine::LoadRecord<Attack_SO>(recordName, error));
  }
};

// Holders of one record share it and see its speed change.
using Attack_SORef = std::shared_ptr<Attack_SO>;

}  // namespace vantor
