#pragma once
// On a LAN attack: every contact of the attack on the host asks the effect controller for one
// more effect, at the attack or (createOnCollider) at the touched object, with that object's
// rotation. On the guest it does nothing: the host's CreateFX messages bring the effects.
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class FxController;

class CreateOnCollition : public engine::Component {
 public:
  engine::TemplateRef prefab;
  bool createOnCollider = false;
  engine::Ref<FxController> fxController;

  void OnFirstFrame() override;
  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
