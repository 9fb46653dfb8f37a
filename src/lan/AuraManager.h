#pragma once
// A LAN fighter's awakening aura: the aura of its element (Air 0, Water 1, Earth 2, Fire 3) made
// once as a child at its feet and played or stopped through IAura; and the charge effect of its
// element, made on request.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerController_LM;

class AuraManager : public engine::Component {
 public:
  std::vector<engine::TemplateRef> auraPrefabs;
  std::vector<engine::TemplateRef> chargeList;
  engine::Ref<engine::Object> auraInstace;
  engine::Ref<PlayerController_LM> playerController;

  void OnCreated() override;
  void InitAura();
  void FinishAura();
  void ShowChargeAwakening();

 private:
  engine::Object* CreateChild(const std::vector<engine::TemplateRef>& list);
};

}  // namespace vantor
