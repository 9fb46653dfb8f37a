#pragma once
// A UI button. A tap is a pointer going down on it and coming up inside it: `onDown` and `onUp`
// follow the pointer (controls that act while held bind those), `onClick` is the tap itself.
// Each event runs the calls authored in content, then the listeners added from code.
#include "engine/ui/CallList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  BoundEvent<> onClick;
  BoundEvent<> onDown;
  BoundEvent<> onUp;

  // What a tap does: raises onClick, unless the button is not interactable, disabled or on an
  // inactive object.
  void Click();

  // Pointer events from the front end. A press needs a button that can receive input; a release
  // always ends a press (a control held while it was hidden must still let go), and clicks when
  // it happened inside the button.
  void PointerDown();
  void PointerUp(bool inside = true);
};

}  // namespace engine::ui
