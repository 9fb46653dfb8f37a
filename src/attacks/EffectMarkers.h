#pragma once
// Marker components of fighter, attack and stage templates: they carry no behaviour and only mark
// objects.
#include "engine/core/Component.h"

namespace vantor {

class ChangeCamera : public engine::Component {};
class hid : public engine::Component {};
class ChildrenManager : public engine::Component {};

}  // namespace vantor
