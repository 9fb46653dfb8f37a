/*
 * Registers the component as the shared enemy on its first frame and gives the handle back when
 * destroyed.
 */
#include "core/Enemy.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<Enemy> Enemy::enemy;

void Enemy::OnFirstFrame() {
  enemy.Take(this);
  object().tag = kTag;
  object().layer = kLayer;
}

void Enemy::OnDestroyed() {
  enemy.Release(this);
}

ENGINE_REFLECT(Enemy) {}

}  // namespace vantor
