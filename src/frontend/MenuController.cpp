/*
 * Registers the component with reflection, exposing no fields or methods.
 */
#include "frontend/MenuController.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

ENGINE_REFLECT(MenuController) {}

}  // namespace vantor
