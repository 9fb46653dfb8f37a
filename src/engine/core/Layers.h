#pragma once
// The layer name table: content may name a layer ("layer": "Stage") instead of giving its number.
// The engine knows only the numbers 0..Count-1 and "Default" for 0; the project names its layers
// once at start-up, before any content is read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int Count = 32;

  // Names `layer` (0..Count-1); a later name for the same layer replaces the earlier one.
  static void SetName(int layer, std::string name);
  static void SetNames(const std::vector<std::pair<int, std::string>>& names);

  static std::optional<int> NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);  // "" for an unnamed layer
};

}  // namespace engine
