#pragma once
// Layout of a UI element in its canvas, for drawing and hit tests. Canvas units: the canvas's
// reference resolution, centred on the origin, y up.
//
// An element's rectangle is placed in its parent's rectangle: the anchors are fractions of the
// parent's rectangle (equal anchors pin a point, different ones stretch), `sizeDelta` is added to
// the anchored area's size, and the object's local position (x, y) moves the pivot away from its
// anchored place. The object's local scale (x, y) scales the element and everything below it
// about the pivot, so a scale of 0 hides an element. An object without a UIRect fills its parent.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

struct Rect {
  Vector2 min;
  Vector2 max;

  Vector2 size() const { return max - min; }
  Vector2 center() const { return (min + max) * 0.5f; }
  // Edges included; an empty rectangle contains nothing.
  bool Contains(const Vector2& p) const {
    return max.x > min.x && max.y > min.y && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class UIRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.f, 100.f};

  // The element's rectangle in canvas units.
  Rect CanvasRect() const { return CanvasRectOf(object()); }
  bool Contains(const Vector2& canvasPoint) const { return CanvasRect().Contains(canvasPoint); }

  // The rectangle of any object of a UI tree (with or without a UIRect).
  static Rect CanvasRectOf(const Object& object);
};

}  // namespace engine::ui
