/*
 * Resolves a UI object's rectangle by climbing its parents to the nearest canvas and working back
 * down. Each level places its pivot in the parent's local rectangle and passes on the accumulated
 * origin and scale; canvas units are worked out only at the end.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// An object's own rectangle (`local`, about its pivot) and how its points map to canvas units:
// canvas = origin + scale * point.
struct Frame {
  Vector2 origin;
  Vector2 scale{1.f, 1.f};
  Rect local;
};

Frame FrameOf(const Object& object) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    const Vector2 half = canvas->referenceResolution() * 0.5f;
    return Frame{Vector2::zero(), Vector2::one(), Rect{-half, half}};
  }
  const Transform* parent = object.transform().parent();
  const Frame outer = parent ? FrameOf(parent->object()) : Frame{};

  Vector2 anchorMin = Vector2::zero(), anchorMax = Vector2::one(), pivot{0.5f, 0.5f}, sizeDelta;
  if (const UIRect* r = object.GetComponent<UIRect>()) {
    anchorMin = r->anchorMin;
    anchorMax = r->anchorMax;
    pivot = r->pivot;
    sizeDelta = r->sizeDelta;
  }
  const Rect& p = outer.local;
  const Vector2 areaMin = p.min + anchorMin * p.size();
  const Vector2 areaMax = p.min + anchorMax * p.size();
  // In a parent 200 wide, anchors 0.5 and 0.5 with sizeDelta 100 give 0 + 100 = 100; anchors 0 and
  // 1 with sizeDelta -20 give 200 - 20 = 180.
  const Vector2 size = (areaMax - areaMin) + sizeDelta;
  const Vector2 pivotPoint = areaMin + (areaMax - areaMin) * pivot + Vector2(object.transform().localPosition());

  Frame f;
  f.origin = outer.origin + outer.scale * pivotPoint;
  f.scale = outer.scale * Vector2(object.transform().localScale());
  // Measured from the pivot: size 100 spans -50..50 at pivot 0.5 and 0..100 at pivot 0.
  f.local = Rect{-(pivot * size), (Vector2::one() - pivot) * size};
  return f;
}

}  // namespace

Rect UIRect::CanvasRectOf(const Object& object) {
  const Frame f = FrameOf(object);
  const Vector2 a = f.origin + f.scale * f.local.min;
  const Vector2 b = f.origin + f.scale * f.local.max;
  // A negative scale swaps the corners, so they are sorted again; Rect::Contains needs min below
  // max.
  return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace engine::ui

using engine::ui::UIRect;
ENGINE_REFLECT(UIRect) {
  Field("anchorMin", &UIRect::anchorMin);
  Field("anchorMax", &UIRect::anchorMax);
  Field("pivot", &UIRect::pivot);
  Field("sizeDelta", &UIRect::sizeDelta);
}
