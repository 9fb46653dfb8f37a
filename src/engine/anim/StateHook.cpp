/*
 * Registers StateHook with reflection, adding no fields of its own.
 */
#include "engine/anim/StateHook.h"

#include "engine/reflect/Reflection.h"

using engine::StateHook;
ENGINE_REFLECT(StateHook) {}
