#pragma once
// An empty marker component that menu scenes may carry; it has no fields and no behaviour.
#include "engine/core/Component.h"

namespace vantor {

class MenuController : public engine::Component {};

}  // namespace vantor
