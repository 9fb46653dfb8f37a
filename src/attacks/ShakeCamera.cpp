/*
 * Finds the scene's shake effect once, asks it for a single shake with the configured values and
 * keeps no reference to it.
 */
#include "attacks/ShakeCamera.h"

#include "engine/core/Log.h"
#include "engine/effects/CameraShakeEffect.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ShakeCamera::OnFirstFrame() {
  engine::CameraShakeEffect* effect = engine::CameraShakeEffect::Find();
  if (!effect) {
    // The warning names the object, so the one placed in a scene without the effect can be found.
    engine::Log::Warning("ShakeCamera on '" + object().name + "': no camera-shake effect in the scene");
    return;
  }
  effect->ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime);
}

ENGINE_REFLECT(ShakeCamera) {
  Field("magnitude", &ShakeCamera::magnitude);
  Field("roughness", &ShakeCamera::roughness);
  Field("fadeInTime", &ShakeCamera::fadeInTime);
  Field("fadeOutTime", &ShakeCamera::fadeOutTime);
}

}  // namespace vantor
