/*
 * Registers the empty component with reflection, without fields or methods.
 */
#include "lan/LocalNetworkClasses.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

ENGINE_REFLECT(LocalNetworkClasses) {}

}  // namespace vantor
