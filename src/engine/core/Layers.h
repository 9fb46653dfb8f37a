#pragma once
// The layer name table. Side tests compare layers: 9 is the host side ("Player"), 8 the guest
// side ("Enemy"), and attacks take their owner's layer or the attack layers.
//
// Project physics setting: each side never touches itself. The battle switches off the layer
// pairs 8-8 and 9-9 (AttacksManager::SeparateSides), so a fighter's own attacks, created where it
// stands, pass through it and through each other; rules that speak of "either side" therefore only
// ever meet the other side's objects.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  static constexpr int Enemy = 8;
  static constexpr int Player = 9;
  static constexpr int EnemyAtk = 10;
  static constexpr int PlayerAtk = 11;
  static constexpr int Stage = 12;
  static constexpr int Count = 32;

  static std::optional<int> NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);  // "" for an unnamed layer
};

}  // namespace engine
