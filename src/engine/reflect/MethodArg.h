#pragma once
// The argument of a method called by name: none, int, float, bool, text, an object, a template
// or a vector.
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Object;
class Template;

enum class ArgKind { None, Int, Float, Bool, String, Object, Template, Vector3 };

using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>,
                               std::shared_ptr<const Template>, Vector3>;

const char* ArgKindName(ArgKind kind);

}  // namespace engine
