#pragma once
// The battle's opening countdown "3", "2", "1", "GO!". Its animation (the trigger "Start" on the
// countdown object's state machine, or the state "Counter" played directly by LAN code) raises
// subtractValue as an animation event at each beat:
//   1st: "3", showcase of the player's fighter     2nd: "2", showcase of the opponent
//   3rd: "1", back to the play view                 4th: "GO!", input released, onCounterFinish
//   5th: the countdown object is removed (the battle clock waits for that).
// The text is the first child of the first child of the countdown object.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class Counter : public engine::Component {
 public:
  static constexpr const char* kGo = "GO!";

  // The next number to show.
  float value = 3.f;
  engine::Ref<engine::ui::Text> text;
  // Raised once, at "GO!". A listener that throws is logged; the step goes on.
  engine::Event<> onCounterFinish;

  // One step of the countdown (an animation event).
  void subtractValue();
  // The camera shot for the new `value`: 2 the player's fighter, 1 the opponent, 0 the play view
  // (far when the setting "Cam" is not 0, else close), anything else nothing.
  void ChangeCamera();

  // How a number is shown ("3", "0", "-1"; a fraction keeps its decimals).
  static std::string ValueText(float value);

  void OnCreated() override;
};

}  // namespace vantor
