/*
 * Holds a canvas's reference size and lists the canvases in the order they are to be drawn. The
 * size changes only through SetReferenceResolution, which keeps the old value when the new one is
 * refused.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {
namespace {
// The finite test is needed besides the sign test, since infinity is greater than zero.
bool ValidSize(const Vector2& s) { return std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0.f && s.y > 0.f; }
}  // namespace

void Canvas::SetReferenceResolution(const Vector2& size) {
  if (!ValidSize(size)) return Log::Warning("Canvas: refused a reference resolution that is not positive");
  referenceResolution_ = size;
}

std::vector<Canvas*> Canvas::InDrawOrder(const Runtime& runtime) {
  std::vector<Canvas*> out;
  for (Canvas* c : runtime.FindObjectsOfType<Canvas>())
    if (c->enabled()) out.push_back(c);
  // The stable sort keeps canvases of equal order as they were found: orders 1, 0, 1 become 0,
  // first 1, second 1.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

}  // namespace engine::ui

using engine::ui::Canvas;
ENGINE_REFLECT(Canvas) {
  Field("sortOrder", &Canvas::sortOrder);
  Property<engine::Vector2>(
      "referenceResolution", [](const Canvas& c) { return c.referenceResolution(); },
      [](Canvas& c, const engine::Vector2& size, std::string& error) {
        if (!(size.x > 0.f && size.y > 0.f)) return error = "reference resolution must be positive", false;
        c.SetReferenceResolution(size);
        return true;
      });
}
