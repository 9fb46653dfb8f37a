#pragma once
// Where the UI model's elements are on the window, shared by the UI painter and the pointer so
// that what is drawn is what is hit.
//
// A canvas's reference area is scaled uniformly to fit the window and centred. Its elements are
// laid out by their UIRects (engine/ui/UIRect.h), with three additions made for the window:
//   - an element at scale 0 (on x or y) is hidden with everything below it;
//   - a control (button, toggle, drop-down, input field, slider) without a UIRect of its own,
//     which the model would stretch over its whole parent, is drawn and hit as a plate around
//     its label at its anchored centre, so that a list of such buttons does not overlap;
//   - a UI object whose state machine is in a showing or hiding state (a state named ...In,
//     ...On, ...Shown, ...Open against ...Out, ...Off, ...Hidden, ...Closed) shows or hides its
//     panel: the object itself when it is a plain picture (an image without a control or canvas),
//     else its plain-picture children. A panel slides in from the nearer top or bottom edge
//     during a showing state's first pass.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {
class Canvas;
class Text;
}  // namespace engine::ui

namespace desktop {

// A rectangle in window pixels, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Canvas units (centred, y up) to window pixels (top left, y down) and back.
struct CanvasView {
  float scale = 1.f;
  float centerX = 0.f;  // window pixel of the canvas origin
  float centerY = 0.f;

  static CanvasView Fit(const engine::Vector2& reference, int windowWidth, int windowHeight);
  engine::Vector2 ToWindow(const engine::Vector2& canvasPoint) const;
  PixelRect ToWindow(const engine::ui::Rect& canvasRect) const;
  engine::Vector2 ToCanvas(float windowX, float windowY) const;
};

// The size of a text in canvas units when drawn on one line (the painter measures with its font;
// tests pass a fake).
using TextMeasure = std::function<engine::Vector2(const engine::ui::Text&)>;

struct UiElement {
  engine::Object* object = nullptr;
  engine::ui::Rect rect;  // canvas units
  int parent = -1;        // index of the nearest listed ancestor, -1 for the canvas's own object
};

// Showing and hiding by state name.
enum class StateVisibility { Unchanged, Shown, Hidden };
StateVisibility VisibilityOfState(std::string_view stateName);

// The elements of a canvas to draw, parents before children in child order. Inactive objects,
// objects at scale 0, panels hidden by their state and nested canvases (drawn on their own) are
// left out with their children.
std::vector<UiElement> CollectElements(const engine::ui::Canvas& canvas, const TextMeasure& measure);

// The smallest plate of a control drawn around its label (canvas units).
inline constexpr float kPlateMinWidth = 160.f;
inline constexpr float kPlateMinHeight = 56.f;
inline constexpr float kPlatePadX = 48.f;
inline constexpr float kPlatePadY = 20.f;

}  // namespace desktop
