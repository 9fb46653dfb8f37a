#pragma once
// The data of every LAN attack object: its id (given by the host's attacks controller when it is
// created, shared by the guest's copy), its damage, its own resistance against opposing attacks,
// its hit effect and flags, and the controllers that made it.
#include <cstdint>

#include "core/GameMode.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflection.h"
#include "lan/NetEnums.h"

namespace vantor {

class AttacksController_LM;
class FxController;

class AtkDescription : public engine::Component {
 public:
  int id = 0;
  PlayerType owner = PlayerType::Host;
  int damage = 1;
  int hp = 1;
  AtkEffect effect = AtkEffect::None;
  engine::Ref<AttacksController_LM> attacksController;
  engine::Ref<FxController> fxController;
  bool indestructible = false;
  bool unblockable = false;

  // The effect an attack template's description gives (None without one).
  static AtkEffect TemplateEffect(const engine::Template& attack);
};

// Parts of an attack that carry their own description reach the controllers through these: the
// first copies both controllers, the second only the attacks controller, on their first frame.
class CompleteAtkDescription : public engine::Component {
 public:
  engine::Ref<AtkDescription> from;
  engine::Ref<AtkDescription> to;
  void OnFirstFrame() override;
};

class AddToAtkManager_LM : public engine::Component {
 public:
  engine::Ref<AtkDescription> parentAtkDescription;
  engine::Ref<AtkDescription> atkDescription;
  void OnFirstFrame() override;
};

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::AtkEffect, 0, 5);
