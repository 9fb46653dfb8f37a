#pragma once
// A process-wide observer of every log line, printed or captured, for developer harnesses that
// wait for a line (the app's scripted steps). It runs on the writing thread under the log's lock:
// it must be quick and must not write to the log itself.
#include <functional>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

using LogTap = std::function<void(LogLevel, std::string_view)>;
// Replaces the tap (an empty one removes it).
void SetLogTap(LogTap tap);

}  // namespace engine
