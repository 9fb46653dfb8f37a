/*
 * Spawns an optional explosion for its callers, who need not check for an empty template
 * themselves.
 */
#include "attacks/ShieldExplosion.h"

#include "engine/assets/Assets.h"

namespace vantor {

void CreateShieldExplosion(const engine::TemplateRef& explosion, const engine::Vector3& position) {
  if (explosion) engine::Instantiate(explosion, position, engine::Quaternion::identity());
}

}  // namespace vantor
