#pragma once
// The explosion a LAN element shield leaves when it breaks (or, for Fire, when it is hit): the
// template created at `position` without rotation; nothing without a template.
#include "engine/assets/Template.h"
#include "engine/math/Vector3.h"

namespace vantor {

void CreateShieldExplosion(const engine::TemplateRef& explosion, const engine::Vector3& position);

}  // namespace vantor
