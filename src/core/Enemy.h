#pragma once
// Marks an early test figure as the enemy: on its first frame it becomes `enemy`, takes the tag
// "Enemy" and the guest side's layer (8).
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"

namespace vantor {

class Enemy : public engine::Component {
 public:
  static engine::InstanceHandle<Enemy> enemy;
  static constexpr const char* kTag = "Enemy";
  static constexpr int kLayer = 8;

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
