#pragma once
// Remote calls between the wire and the reflected methods. Arguments from the network are taken
// strictly: exact kinds and counts, finite floats, texts that are valid UTF-8 within their bound.
// Anything else is dropped and logged, never converted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/MethodArg.h"
#include "services/mp/Protocol.h"

namespace engine {
class Object;
}

namespace vantor::services::mp {

// Wire values as method arguments; nullopt with `error` when one has no method kind (a 64-bit
// integer) or is out of bounds.
std::optional<std::vector<engine::MethodArg>> ToMethodArgs(const std::vector<Value>& values,
                                                           std::string& error);
// Method arguments as wire values; nullopt with `error` for objects and templates, which do not
// travel.
std::optional<std::vector<Value>> ToWireValues(const std::vector<engine::MethodArg>& args, std::string& error);

// Runs the call on every component of `object` that registered a remote-callable method of that
// name with exactly those argument kinds, in component order. Returns how many ran; a call that
// reaches none is logged and dropped.
int DispatchRemote(engine::Object& object, std::string_view method, const std::vector<Value>& args);

}  // namespace vantor::services::mp
