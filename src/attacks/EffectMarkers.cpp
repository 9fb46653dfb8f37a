/*
 * Registers the empty marker components with reflection, without fields or methods.
 */
#include "attacks/EffectMarkers.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

ENGINE_REFLECT(ChangeCamera) {}
ENGINE_REFLECT(hid) {}
ENGINE_REFLECT(ChildrenManager) {}

}  // namespace vantor
