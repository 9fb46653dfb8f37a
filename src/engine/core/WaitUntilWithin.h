#pragma once
// A wait with a real-time limit, for routines that give up on a step that does not come.
#include <functional>

#include "engine/core/Routine.h"

namespace engine {

// Waits until `condition` holds or `realSeconds` of real time have passed, whichever comes first
// (checked once a frame from the next frame on); the caller tests the condition again to tell
// which.
WaitUntil WaitUntilWithin(float realSeconds, std::function<bool()> condition);

}  // namespace engine
