/*
 * Registers the empty components for reflection, so that scene data can name them;
 * LandController's two references are the only fields listed.
 */
#include "lan/DormantComponents_LM.h"

#include "engine/reflect/Reflection.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

ENGINE_REFLECT(SendHostMovement) {}
ENGINE_REFLECT(HostAnimations_LM) {}
ENGINE_REFLECT(IcePrisonController_LM) {}
ENGINE_REFLECT(LandController) {
  Field("playerController", &LandController::playerController);
  Field("LandAttacks", &LandController::LandAttacks);
}

}  // namespace vantor
