#pragma once
// The attack data record: an attack's element and power level, with the damage and defense the
// power level stands for, and the explosion that AttackController shows. Records are shared
// assets (assets/data/AttackData/<name>.json), loaded once and never written at run time:
//   { "elementType": 3, "powerLevel": 1, "jumpable": false, "explotion": "VantorPrefabs/X" }
// Every key is optional. An `elementType` outside 0..5 refuses the record; a `powerLevel` outside
// 0..3 is logged and read as Lv1 (damage 1, defense 0, as the table gives any other value).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/RecordRef.h"
#include "engine/assets/Template.h"

namespace vantor {

// The element of an attack data record (a vocabulary of its own, apart from the element words of
// `Description`).
enum class ElementType : int32_t { Wind = 0, Water = 1, Earth = 2, Fire = 3, Electricity = 4, Shadow = 5 };

enum class PowerLevel : int32_t { Lv1 = 0, Lv2 = 1, Lv3 = 2, Indestructible = 3 };

class AttackData {
 public:
  static constexpr const char* kKind = "AttackData";
  static constexpr const char* kFolder = "data/AttackData";
  static constexpr const char* kTypeName = "attack data";

  std::string name;
  ElementType elementType = ElementType::Wind;
  PowerLevel powerLevel = PowerLevel::Lv1;
  bool jumpable = false;  // no rule consults it
  engine::TemplateRef explotion;

  // By power level: Lv1 1 / 0, Lv2 2 / 1, Lv3 3 / 2, Indestructible 5 / 20, any other 1 / 0.
  int32_t GetDamage() const;
  int32_t GetDefense() const;

  // Builds a record from its asset form; empty with `error` naming the problem.
  static std::shared_ptr<const AttackData> FromJson(const nlohmann::json& json, std::string recordName,
                                                    std::string& error);
  // The record assets/data/AttackData/<name>.json, loaded once.
  static std::shared_ptr<const AttackData> Load(std::string_view recordName, std::string& error) {
    return engine::LoadRecord<AttackData>(recordName, error);
  }
};

using AttackDataRef = std::shared_ptr<const AttackData>;

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::ElementType, 0, 5);
ENGINE_ENUM_RANGE(vantor::PowerLevel, 0, 3);
