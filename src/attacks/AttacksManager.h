#pragma once
// The battle scene's registry of live attack objects, one list per side. Sides are layers: the
// host side is layer 9, the guest side layer 8. A fighter's components find their own side's
// attacks here (to weaken them when the fighter is hit, to see whether a water side shield is
// already out, to find a nearby trap, to remove older copies of a new attack).
//
// The lists hold handles only; an attack object enters on its first frame (AddToAttackManager)
// and leaves when it is really destroyed, in the end-of-frame destruction pass, so a walk over a
// list inside a frame never sees it shrink. Walk by index: an attack created during the walk is
// listed only from its own first frame, never in the middle of the walk.
//
// Each side never touches itself: the physics layer pairs 9-9 and 8-8 are switched off
// (SeparateSides) when a registry or a fighter's attack spawner is created, so a fighter's own
// attacks, created where it stands, pass through it and through each other.
//
// The first registry of a scene registers as `i` on its first frame; a later one logs
// "Instance already exists, destroying object!" and removes itself (the component only).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class AttacksManager : public engine::Component {
 public:
  static engine::InstanceHandle<AttacksManager> i;

  using AttackList = std::vector<engine::Ref<engine::Object>>;

  // Live attacks on layer 9, and on every other layer (in practice 8), in order of entry.
  AttackList MainCharAttacks;
  AttackList OpponentAttacks;

  // The list of a fighter's side: OpponentAttacks for layer 8, MainCharAttacks for any other.
  AttackList& GetOwnAttacks(int layer);
  // The list an attack on `layer` enters: MainCharAttacks for layer 9, OpponentAttacks otherwise.
  AttackList& ListOfAttackLayer(int layer);

  // Enters `attack` in the list of its current layer (once; a second entry is ignored).
  void Add(engine::Object& attack);
  // Raised with each attack as it is first entered in a list (watchers count the battle's attacks).
  static inline engine::Event<engine::Object&> onAttackListed;
  // Takes `attack` out of the list of `layer`'s side; an attack not listed there changes nothing.
  void Remove(engine::Object& attack, int layer);

  // The fighters of an attack's side, by the attack's layer: the owner of an attack on layer 9 is
  // the host fighter, otherwise the guest fighter; the opposing fighter is the other one. Null
  // while that fighter is absent.
  static engine::Object* OwnerFighter(int attackLayer);
  static engine::Object* OpposingFighter(int attackLayer);
  // Switches off the contacts of each side with itself in the runtime's physics world.
  static void SeparateSides(engine::Runtime& runtime);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
