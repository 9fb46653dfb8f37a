#pragma once
// The root of a UI tree drawn over the scene. Canvases are drawn in ascending sort order (equal
// orders in creation order); a canvas is shown and hidden with its object's active flag or its
// own enabled flag. Its area is `referenceResolution` units, centred on the origin with y up;
// the front end scales it to the window.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  int sortOrder = 0;

  const Vector2& referenceResolution() const { return referenceResolution_; }
  // Both sizes must be positive and finite; anything else is refused (logged).
  void SetReferenceResolution(const Vector2& size);

  // The enabled canvases on active objects, in drawing order.
  static std::vector<Canvas*> InDrawOrder(const Runtime& runtime);

 private:
  Vector2 referenceResolution_{1920.f, 1080.f};
};

}  // namespace engine::ui
