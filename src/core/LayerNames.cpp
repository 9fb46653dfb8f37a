// The game's layer names, given to the engine's table at start-up so that content can name them.
// Side tests compare layers: 9 is the host side ("Player"), 8 the guest side ("Enemy"), and
// attacks take their owner's layer or the attack layers.
//
// Each side never touches itself: the battle switches off the layer pairs 8-8 and 9-9
// (AttacksManager::SeparateSides), so a fighter's own attacks, created where it stands, pass
// through it and through each other; rules that speak of "either side" therefore only ever meet
// the other side's objects.
#include "core/Sides.h"
#include "engine/core/Layers.h"

namespace vantor {
namespace {

[[maybe_unused]] const bool kLayersNamed = [] {
  engine::Layers::SetNames({
      {engine::Layers::Default, "Default"},
      {5, "UI"},
      {kGuestLayer, "Enemy"},
      {kHostLayer, "Player"},
      {kGuestAttackLayer, "EnemyAtk"},
      {kHostAttackLayer, "PlayerAtk"},
      {12, "Stage"},
  });
  return true;
}();

}  // namespace
}  // namespace vantor
