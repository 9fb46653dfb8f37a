/*
 * Reads the parent's layer at creation, so the parent must already be attached; without one the
 * layer stays.
 */
#include "attacks/CopyPatherLayer.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void CopyPatherLayer::OnCreated() {
  if (engine::Transform* parent = transform().parent()) object().layer = parent->object().layer;
}

ENGINE_REFLECT(CopyPatherLayer) {}

}  // namespace vantor
