/*
 * Registers the light's settings with reflection under their field names, and adds no behaviour.
 */
#include "engine/effects/Light.h"

#include "engine/reflect/Reflection.h"

using engine::Light;

ENGINE_REFLECT(Light) {
  Field("type", &Light::type);
  Field("color", &Light::color);
  Field("intensity", &Light::intensity);
  Field("range", &Light::range);
  Field("spotAngle", &Light::spotAngle);
  Field("shadows", &Light::shadows);
}
