/*
 * Takes the parent's layer once; an object without a parent keeps its own, and later changes are
 * not followed.
 */
#include "attacks/CopyParentLayer.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void CopyParentLayer::OnFirstFrame() {
  if (engine::Transform* parent = transform().parent()) object().layer = parent->object().layer;
}

ENGINE_REFLECT(CopyParentLayer) {}

}  // namespace vantor
