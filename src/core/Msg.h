#pragma once
// A marker component kept from the game's early development: content may carry it; it does
// nothing.
#include "engine/core/Component.h"

namespace vantor {

class Msg : public engine::Component {};

}  // namespace vantor
