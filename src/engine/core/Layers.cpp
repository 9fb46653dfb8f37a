#include "engine/core/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {
constexpr std::array<std::pair<int, std::string_view>, 7> kNames{{
    {Layers::Default, "Default"},
    {Layers::UI, "UI"},
    {Layers::Enemy, "Enemy"},
    {Layers::Player, "Player"},
    {Layers::EnemyAtk, "EnemyAtk"},
    {Layers::PlayerAtk, "PlayerAtk"},
    {Layers::Stage, "Stage"},
}};
}

std::optional<int> Layers::NameToLayer(std::string_view name) {
  for (auto& [layer, n] : kNames)
    if (n == name) return layer;
  return std::nullopt;
}

std::string Layers::LayerToName(int layer) {
  for (auto& [l, n] : kNames)
    if (l == layer) return std::string(n);
  return {};
}

}  // namespace engine
