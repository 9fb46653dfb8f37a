#pragma once
// Sets the scene's sky material to `skybox` when the component is created.
#include "engine/core/Component.h"
#include "engine/effects/Material.h"

namespace vantor {

class SetSkyBox : public engine::Component {
 public:
  engine::MaterialRef skybox;

  void OnCreated() override;
};

}  // namespace vantor
