/*
 * Runs a countdown as a routine that yields once per frame: each pass lowers a local value,
 * formats it and writes it to the text if one is set.
 */
#include "core/TestingController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

std::string TestingController::TwoDecimals(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

void TestingController::Test() { StartRoutine(CountToZero()); }

engine::Routine TestingController::CountToZero() {
  float value = kStart;
  while (std::fabs(value) > 0.001f) {
    // The step scales with frame time: a 0.02 s frame takes off 0.2, so 14 first shows as "13.80".
    value = engine::Mathf::MoveTowards(value, 0.f, kPerSecond * engine::Time::deltaTime());
    if (testingText) testingText->SetText(TwoDecimals(value));
    co_await engine::NextFrame();
  }
  if (testingText) testingText->SetText(TwoDecimals(0.f));
}

ENGINE_REFLECT(TestingController) {
  Field("testingText", &TestingController::testingText);
  Method("Test", &TestingController::Test);
}

}  // namespace vantor
