#include "core/Enemy.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Ref<Enemy> Enemy::enemy;

void Enemy::OnFirstFrame() {
  enemy = this;
  object().tag = kTag;
  object().layer = kLayer;
}

void Enemy::OnDestroyed() {
  if (enemy.get() == this) enemy.reset();
}

ENGINE_REFLECT(Enemy) {}

}  // namespace vantor
