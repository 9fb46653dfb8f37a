#pragma once
// The data card of every classic fighter and every attack object: what it is ("Char" or
// "Attack"), its element, an attack's strength and clash resistance, the reaction keyword an
// attack causes, its class and a few words carried by templates for reference. A fighter whose
// `moveset` is 1 starts on the alternative attack set.
//
// The values come from templates; when the component is created it logs a warning for a `Type`,
// `element`, `category` or `effect` outside the known words and for a `moveset` other than 0 or
// 1, so that a typing slip in content shows up at once. The values are kept as written (the
// game's own rules decide what an unknown word means: usually nothing).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace vantor {

class Description : public engine::Component {
 public:
  static constexpr std::array<std::string_view, 7> kElements = {"Fire", "Water", "Earth", "Air",
                                                                "Light", "Shadow", "Leaf"};
  static constexpr std::array<std::string_view, 2> kTypes = {"Char", "Attack"};
  static constexpr std::array<std::string_view, 4> kCategories = {"shield", "waterShield", "shieldBreaker",
                                                                  "Fireball"};
  // Reaction keywords of `effect` (the empty keyword, the default, is valid too).
  static constexpr std::array<std::string_view, 20> kEffects = {
      "No",    "Pos",    "Front",  "RightAttack", "LeftAttack", "BackHit", "hit1",
      "hit2",  "hit12",  "hit23",  "NoHit",       "fall3",      "flip",    "dizzy",
      "poison", "hitBlocking", "freeze", "prison", "branchPrison", "ShadowTramp"};

  std::string Type = "Attack";
  std::string element = "Fire";
  float Damage = 1.f;
  float Defense = 1.f;
  std::string ReleaseBy = "Player";
  std::string effect;
  std::string evade;
  std::string evadeNear;
  std::string evadeClose;
  float speed = 0.f;
  std::string category;
  int moveset = 0;

  static constexpr const char* kCharacterType = "Char";
  bool IsCharacter() const { return Type == kCharacterType; }

  // The fields of the data card on a template's root, read from its description before anything
  // is created; nothing when the root carries no card (a card without fields gives an empty object).
  static std::optional<nlohmann::json> TemplateCard(const engine::Template& t);

  static bool IsElement(std::string_view word);
  static bool IsEffect(std::string_view word);  // true for the empty keyword
  static bool IsCategory(std::string_view word);  // true for the empty class

  // The problems of these values, one line each (empty when all are known words).
  std::string Problems() const;

  void OnCreated() override;
};

}  // namespace vantor
