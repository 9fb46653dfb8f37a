#pragma once
// Scene-wide look: the sky material and the ambient light colour. Process-wide; the desktop
// renderer reads it every frame.
#include "engine/effects/Material.h"
#include "engine/math/Color.h"

namespace engine {

class RenderSettings {
 public:
  static const MaterialRef& skybox();
  static void SetSkybox(MaterialRef sky);
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
  // Back to no sky and the default ambient colour.
  static void Reset();
};

}  // namespace engine
