/*
 * Builds a WaitUntil whose predicate also turns true once a real-time deadline, fixed at the call,
 * has passed.
 */
#include "engine/core/WaitUntilWithin.h"

#include "engine/core/Time.h"

namespace engine {

WaitUntil WaitUntilWithin(float realSeconds, std::function<bool()> condition) {
  const float deadline = Time::realtimeSinceStartup() + realSeconds;
  return WaitUntil(
      [deadline, condition = std::move(condition)] { return condition() || Time::realtimeSinceStartup() > deadline; });
}

}  // namespace engine
