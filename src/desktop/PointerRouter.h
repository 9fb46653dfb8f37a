#pragma once
// Mouse (or touch) on the UI model: the pointer goes to the top-most element under it, in the
// window's drawing order (canvases by sort order, children over parents). A control, or a
// picture that is not fully transparent, under the pointer catches it; the catch goes up to the
// nearest control that takes input (a label over a button presses the button), and a picture
// without one just blocks what is below.
//
//   button      pressed while held (onDown / onUp), clicked when released over it
//   toggle      flipped when released over it
//   joystick    the stick follows the pointer while held, and centres when let go
//   slider      the value follows the pointer across the slider while held
//   drop-down   a click opens its option list; a click on an option chooses it, elsewhere closes
//   input field a click gives it the keyboard (TypeText / Backspace / Enter); a click elsewhere or
//               Enter on a single-line field ends the edit
//   scroll list the wheel scrolls it
#include <string_view>
#include <vector>

#include "desktop/UiLayout.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine::ui {
class Canvas;
class Dropdown;
class InputField;
class Joystick;
class Selectable;
class Slider;
}  // namespace engine::ui

namespace desktop {

class PointerRouter {
 public:
  // The UI is laid out for a window of this size in pixels.
  void SetWindowSize(int width, int height);
  void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

  // Pointer events at window pixels (y down).
  void Move(engine::Runtime& runtime, float x, float y);
  void Down(engine::Runtime& runtime, float x, float y);
  void Up(engine::Runtime& runtime, float x, float y);
  // Wheel steps, positive away from the user (scrolls towards the start).
  void Wheel(engine::Runtime& runtime, float x, float y, float steps);
  // Lets go of everything held (the window lost the pointer).
  void Cancel();

  // --- the keyboard while an input field has it ---
  engine::ui::InputField* focusedField() const { return focused_.get(); }
  void TypeText(std::string_view utf8);
  void Backspace();
  void Enter();
  // Ends the edit (Escape, or the field went away).
  void EndEdit();

  // --- the open option list of a drop-down (drawn by the UI painter) ---
  engine::ui::Dropdown* openDropdown() const { return dropdown_.get(); }
  // The option rows in the drop-down canvas's units, first option on top.
  const std::vector<engine::ui::Rect>& dropdownRows() const { return rows_; }
  const engine::ui::Canvas* dropdownCanvas() const { return dropdownCanvas_.get(); }
  CanvasView ViewOf(const engine::ui::Canvas& canvas) const;
  void CloseDropdown();

  // The element that catches a pointer at window pixels, and the control that takes it (null
  // when nothing takes it).
  struct Hit {
    engine::Object* target = nullptr;
    engine::Component* control = nullptr;  // a Selectable that can receive input, or a Joystick
    const engine::ui::Canvas* canvas = nullptr;
    engine::ui::Rect rect;  // the control's rectangle, canvas units
  };
  Hit HitTest(engine::Runtime& runtime, float x, float y) const;

 private:
  void SetHovered(engine::Component* control);
  void DragJoystick(float x, float y);
  void DragSlider(float x, float y);
  bool DownOnDropdownList(float x, float y);

  int width_ = 1;
  int height_ = 1;
  TextMeasure measure_;

  engine::Ref<engine::Component> pressed_;  // the control the pointer went down on
  engine::ui::Rect pressedRect_;
  CanvasView pressedView_;
  engine::Ref<engine::Component> hovered_;
  engine::Ref<engine::ui::InputField> focused_;
  engine::Ref<engine::ui::Dropdown> dropdown_;
  engine::Ref<engine::ui::Canvas> dropdownCanvas_;
  std::vector<engine::ui::Rect> rows_;
};

// Removes the last UTF-8 character of `text`.
void DropLastCharacter(std::string& text);

}  // namespace desktop
