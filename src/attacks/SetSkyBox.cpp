/*
 * Hands the configured material to the global render settings on creation, ahead of the
 * component's first frame.
 */
#include "attacks/SetSkyBox.h"

#include "engine/effects/RenderSettings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void SetSkyBox::OnCreated() { engine::RenderSettings::SetSkybox(skybox); }

ENGINE_REFLECT(SetSkyBox) { Field("skybox", &SetSkyBox::skybox); }

}  // namespace vantor
