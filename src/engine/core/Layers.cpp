/*
 * Holds the fixed table of layer names and looks it up in both directions; a slot with an empty
 * string is an unnamed layer.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first use, so that a name given during static start-up finds the table in place.
std::array<std::string, Layers::Count>& Names() {
  static std::array<std::string, Layers::Count> names = [] {
    std::array<std::string, Layers::Count> table;
    table[Layers::Default] = "Default";
    return table;
  }();
  return names;
}

}  // namespace

void Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= Count) {
    Log::Error("Layer " + std::to_string(layer) + " is not one of 0.." + std::to_string(Count - 1));
    return;
  }
  Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::SetNames(const std::vector<std::pair<int, std::string>>& names) {
  for (const auto& [layer, name] : names) SetName(layer, name);
}

std::optional<int> Layers::NameToLayer(std::string_view name) {
  // Without this an empty name would match the first unnamed slot, for example layer 1 before any
  // names are given.
  if (name.empty()) return std::nullopt;
  const auto& names = Names();
  // When two layers share a name, the lowest number wins.
  for (int layer = 0; layer < Count; ++layer)
    if (names[static_cast<size_t>(layer)] == name) return layer;
  return std::nullopt;
}

std::string Layers::LayerToName(int layer) {
  // Out-of-range numbers read as unnamed and, unlike in SetName, log nothing.
  if (layer < 0 || layer >= Count) return {};
  return Names()[static_cast<size_t>(layer)];
}

}  // namespace engine
