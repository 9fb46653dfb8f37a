#pragma once
// The side flags of an attack object.
//
// `playerWeak` is set by the owner's damage meter when the owner is hit while the attack is
// listed; it is never cleared, and movers, timed spawners and destroyers read it (the attack then
// sinks out of the arena or ends).
//
// Online, when the object is created on a client that does not own it (a network copy), it takes
// its side from its owner: an attack owned by player 2 belongs on the host side (layer 9), one
// owned by player 1 on the guest side (layer 8); an attack is created by the client of the
// fighter it is aimed at, so the owner is the other side.
//
// `DestroyAttack` removes the attack with its collision effect (the damage meter removes a hit
// fighter's listed shields so).
#include "engine/core/Component.h"

namespace vantor {

class ConfigAttackLayer : public engine::Component {
 public:
  bool playerWeak = false;

  void DestroyAttack();
  // The attack on `object` is weakened (an object without these flags never is).
  static bool IsWeak(const engine::Object& object);

  void OnCreated() override;
};

}  // namespace vantor
