#pragma once
// The components that make a fighter created through the multiplayer service fit the online
// battle on every client:
//  - SetTypePlayer gives the fighter its side by its owner's place in the room's list (player 1's
//    fighter is the host side, player 2's the guest side; a third player's gets neither).
//  - RemoveGravity, DisableColliderOnline and DisableComponentsOnline make another player's copy
//    passive: its body kinematic, its box volume off, and its input and computer components off,
//    so that only its owner's state stream moves it.
// Offline, and on the owner's own fighter, the last three do nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace vantor {

class SetTypePlayer : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class RemoveGravity : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class DisableColliderOnline : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class DisableComponentsOnline : public engine::Component {
 public:
  // Class names of the components a copy turns off.
  std::vector<std::string> comps;
  void OnFirstFrame() override;
};

}  // namespace vantor
