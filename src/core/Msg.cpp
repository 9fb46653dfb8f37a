/*
 * Registers the empty component with reflection, without fields or methods.
 */
#include "core/Msg.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

ENGINE_REFLECT(Msg) {}

}  // namespace vantor
