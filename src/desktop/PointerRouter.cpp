/*
 * Turns window pointer, wheel and key events into calls on UI controls. HitTest finds the control
 * under a point, Down remembers it in pressed_ with its rectangle and view, Move feeds the drags
 * and hover, and Up decides by type what a release means. Up can also open a drop-down, whose rows
 * then take the next Down before any other control, or give an input field the keyboard through
 * focused_. Positions are converted from pixels to canvas units before they are compared with a
 * rectangle.
 */
#include "desktop/PointerRouter.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace desktop {

using engine::Component;
using engine::Object;
using engine::Vector2;
using engine::ui::Rect;

namespace {

// Option rows are at least this tall (canvas units) and at most this many are listed.
constexpr float kMinRowHeight = 56.f;
constexpr size_t kMaxRows = 12;
// Scroll list movement per wheel step, as a fraction of its range.
constexpr float kWheelStep = 0.1f;

// Controls catch the pointer, and pictures that can be seen at all; a fully transparent picture
// without a control (a screen fade at rest) lets it through.
bool CatchesPointer(const Object& o) {
  // A control catches the pointer whether or not it takes input at the moment, so a disabled one
  // still blocks what lies under it.
  if (o.GetComponent<engine::ui::Selectable>() || o.GetComponent<engine::ui::Joystick>()) return true;
  const auto* image = o.GetComponent<engine::ui::Image>();
  return image && image->enabled() && image->color.a > 0.f;
}

// The control on an object: a Selectable or a Joystick (whether or not it takes input now).
Component* ControlOn(const Object& o) {
  if (auto* s = o.GetComponent<engine::ui::Selectable>()) return s;
  if (auto* j = o.GetComponent<engine::ui::Joystick>()) return j;
  return nullptr;
}

bool TakesInput(Component* c) {
  // The cast gives null for a null control as well, so the last line has to test c before using
  // it.
  if (auto* s = dynamic_cast<engine::ui::Selectable*>(c)) return s->CanReceiveInput();
  return c && c->isActiveAndEnabled();
}

}  // namespace

void DropLastCharacter(std::string& text) {
  if (text.empty()) return;
  // UTF-8 continuation bytes have the top bits 10, so the loop steps back over them to the lead
  // byte. For the bytes 61 C3 A9 it moves from A9 to C3 and the erase leaves 61.
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

void PointerRouter::SetWindowSize(int width, int height) {
  // At least one pixel a side, so that a minimised window never gives the canvas fit a zero size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

CanvasView PointerRouter::ViewOf(const engine::ui::Canvas& canvas) const {
  return CanvasView::Fit(canvas.referenceResolution(), width_, height_);
}

PointerRouter::Hit PointerRouter::HitTest(engine::Runtime& runtime, float x, float y) const {
  auto canvases = engine::ui::Canvas::InDrawOrder(runtime);
  // Both loops run backwards through drawing order, so the first element that catches the point is
  // the one seen on top.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const engine::ui::Canvas& canvas = **it;
    const Vector2 p = ViewOf(canvas).ToCanvas(x, y);
    const std::vector<UiElement> elements = CollectElements(canvas, measure_);
    for (size_t i = elements.size(); i-- > 0;) {
      const UiElement& e = elements[i];
      if (!CatchesPointer(*e.object) || !e.rect.Contains(p)) continue;
      Hit hit{e.object, nullptr, &canvas, e.rect};
      // Climbs from the caught element towards the root and stops at the first control, even one
      // that takes no input. A disabled button inside a larger control therefore blocks it and
      // leaves hit.control null.
      for (int k = static_cast<int>(i); k >= 0; k = elements[static_cast<size_t>(k)].parent) {
        const UiElement& up = elements[static_cast<size_t>(k)];
        if (Component* c = ControlOn(*up.object)) {
          if (TakesInput(c)) {
            hit.control = c;
            hit.rect = up.rect;
          }
          break;
        }
      }
      return hit;
    }
  }
  return {};
}

void PointerRouter::SetHovered(Component* control) {
  // A joystick casts to null here and so counts as nothing hovered. Leaving early when nothing
  // changed keeps repeated moves from sending SetHovered again.
  auto* now = dynamic_cast<engine::ui::Selectable*>(control);
  auto* before = dynamic_cast<engine::ui::Selectable*>(hovered_.get());
  if (now == before) return;
  if (before) before->SetHovered(false);
  if (now) now->SetHovered(true);
  hovered_ = engine::Ref<Component>(now);
}

void PointerRouter::Move(engine::Runtime& runtime, float x, float y) {
  if (pressed_) {
    DragJoystick(x, y);
    DragSlider(x, y);
  }
  SetHovered(HitTest(runtime, x, y).control);
}

void PointerRouter::Down(engine::Runtime& runtime, float x, float y) {
  // An open list swallows this press wherever it lands. Nothing is stored in pressed_, so the
  // matching Up does not click a control underneath.
  if (dropdown_) {
    DownOnDropdownList(x, y);
    CloseDropdown();
    return;
  }
  const Hit hit = HitTest(runtime, x, y);
  // Pressing the focused field again keeps its edit; a press on anything else, empty space
  // included, ends it before the new control reacts.
  if (focused_ && hit.control != focused_.get()) EndEdit();
  if (!hit.control) return;
  pressed_ = engine::Ref<Component>(hit.control);
  // The rectangle and view are frozen for the whole press, so drags and the release test measure
  // against the place where the press began.
  pressedRect_ = hit.rect;
  pressedView_ = ViewOf(*hit.canvas);
  if (auto* button = dynamic_cast<engine::ui::Button*>(hit.control)) button->PointerDown();
  // Both drags also run on the press itself, so a slider jumps to the pointer without waiting for
  // a move. Each returns at once if the pressed control is of another type.
  DragJoystick(x, y);
  DragSlider(x, y);
}

void PointerRouter::Up(engine::Runtime& runtime, float x, float y) {
  Component* control = pressed_.get();
  // Cleared before the control is told, so a handler that calls back into the router finds nothing
  // held.
  pressed_ = nullptr;
  if (!control) return;
  const bool inside = pressedRect_.Contains(pressedView_.ToCanvas(x, y));
  if (auto* button = dynamic_cast<engine::ui::Button*>(control)) {
    button->PointerUp(inside);
  } else if (auto* joystick = dynamic_cast<engine::ui::Joystick*>(control)) {
    joystick->Release();
  } else if (!inside) {
    // Released away from the control: nothing happens.
  } else if (auto* toggle = dynamic_cast<engine::ui::Toggle*>(control)) {
    toggle->Click();
  } else if (auto* field = dynamic_cast<engine::ui::InputField*>(control)) {
    // The field gets its own text back unchanged, and the router takes the keyboard for it only if
    // it then reports focus.
    field->SetTextFromUser(field->text());
    if (field->isFocused()) focused_ = engine::Ref<engine::ui::InputField>(field);
  } else if (auto* dropdown = dynamic_cast<engine::ui::Dropdown*>(control)) {
    if (dropdown->CanReceiveInput() && !dropdown->options().empty()) {
      dropdown_ = engine::Ref<engine::ui::Dropdown>(dropdown);
      dropdownCanvas_ = engine::Ref<engine::ui::Canvas>(dropdown->GetComponentInParent<engine::ui::Canvas>());
      const float h = std::max(pressedRect_.size().y, kMinRowHeight);
      const size_t count = std::min(dropdown->options().size(), kMaxRows);
      // Canvas y runs up from minus half the height, so adding half gives the room below. With
      // height 1080 and a control from -500 to -440, the room is 40. Three rows of 60 need 180, so
      // the list opens above: the first row spans -320 to -260 and the last ends at -440, touching
      // the control.
      float bottomRoom = pressedRect_.min.y;
      if (dropdownCanvas_) bottomRoom += dropdownCanvas_->referenceResolution().y * 0.5f;
      const bool below = bottomRoom >= h * static_cast<float>(count);
      rows_.clear();
      for (size_t i = 0; i < count; ++i) {
        const float k = static_cast<float>(i);
        const float top = below ? pressedRect_.min.y - h * k : pressedRect_.max.y + h * (static_cast<float>(count) - k);
        rows_.push_back(Rect{{pressedRect_.min.x, top - h}, {pressedRect_.max.x, top}});
      }
    }
  }
  (void)runtime;
}

void PointerRouter::Wheel(engine::Runtime& runtime, float x, float y, float steps) {
  const Hit hit = HitTest(runtime, x, y);
  // Starts at the caught element and goes up its parents, so the innermost active list scrolls.
  // Two steps from position 0.5 give 0.3.
  for (Object* o = hit.target; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
    if (auto* list = o->GetComponent<engine::ui::ScrollList>(); list && list->isActiveAndEnabled()) {
      list->SetScrollPosition(list->scrollPosition() - steps * kWheelStep);
      return;
    }
  }
}

void PointerRouter::Cancel() {
  Component* control = pressed_.get();
  pressed_ = nullptr;
  // A release reported as outside lets the button up without a click. An open list and the focused
  // field are left as they are.
  if (auto* button = dynamic_cast<engine::ui::Button*>(control)) button->PointerUp(false);
  if (auto* joystick = dynamic_cast<engine::ui::Joystick*>(control)) joystick->Release();
  SetHovered(nullptr);
}

void PointerRouter::DragJoystick(float x, float y) {
  auto* joystick = dynamic_cast<engine::ui::Joystick*>(pressed_.get());
  if (!joystick) return;
  // Half the size maps the rectangle's edges to -1 and 1. The values are not clamped here, so a
  // pointer beyond the edge passes larger ones to SetInput.
  const Vector2 half = pressedRect_.size() * 0.5f;
  if (!(half.x > 0.f && half.y > 0.f)) return;
  const Vector2 d = (pressedView_.ToCanvas(x, y) - pressedRect_.center()) / half;
  joystick->SetInput(d.x, d.y);
}

void PointerRouter::DragSlider(float x, float y) {
  auto* slider = dynamic_cast<engine::ui::Slider*>(pressed_.get());
  if (!slider) return;
  const float w = pressedRect_.size().x;
  if (!(w > 0.f)) return;
  // For a slider starting at -100 and 200 wide, a pointer at 50 gives 0.75; beyond either end the
  // value stays at 0 or 1.
  slider->DragTo(std::clamp((pressedView_.ToCanvas(x, y).x - pressedRect_.min.x) / w, 0.f, 1.f));
}

bool PointerRouter::DownOnDropdownList(float x, float y) {
  if (!dropdown_ || !dropdownCanvas_) return false;
  const Vector2 p = ViewOf(*dropdownCanvas_).ToCanvas(x, y);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].Contains(p)) continue;
    dropdown_->Select(static_cast<int>(i));
    return true;
  }
  return false;
}

void PointerRouter::CloseDropdown() {
  dropdown_ = nullptr;
  dropdownCanvas_ = nullptr;
  rows_.clear();
}

void PointerRouter::TypeText(std::string_view utf8) {
  auto* field = focused_.get();
  if (!field) return;
  field->SetTextFromUser(field->text() + std::string(utf8));
}

void PointerRouter::Backspace() {
  auto* field = focused_.get();
  if (!field) return;
  std::string text = field->text();
  DropLastCharacter(text);
  field->SetTextFromUser(std::move(text));
}

void PointerRouter::Enter() {
  auto* field = focused_.get();
  if (!field) return;
  if (field->multiLine()) return TypeText("\n");
  EndEdit();
}

void PointerRouter::EndEdit() {
  auto* field = focused_.get();
  // Focus is dropped first, so whatever the field does on ending its edit already sees no focused
  // field here.
  focused_ = nullptr;
  if (field) field->EndEdit();
}

}  // namespace desktop
