#pragma once
// A number-to-zero test for a device: Test() counts a value from 14 down to 0 at 10 per second
// of game time, showing it with two decimals in `testingText` every frame, and ends on "0.00".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace vantor {

class TestingController : public engine::Component {
 public:
  static constexpr float kStart = 14.f;
  static constexpr float kPerSecond = 10.f;

  engine::Ref<engine::ui::Text> testingText;

  void Test();

  // "1.40", "0.00".
  static std::string TwoDecimals(float value);

 private:
  engine::Routine CountToZero();
};

}  // namespace vantor
