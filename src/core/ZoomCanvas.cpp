/*
 * Eases the object towards the current view by a fixed share per physics step, so after 100 steps
 * about 37% of the gap is left. SetView only swaps the target, and the motion goes on from
 * wherever the object stands.
 */
#include "core/ZoomCanvas.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ZoomCanvas::OnFirstFrame() {
  // Replaces a currentView set by the scene; that one stays only when the list is empty.
  if (!views.empty()) currentView = views.front();
}

void ZoomCanvas::SetView(int index) {
  if (index < 0 || static_cast<size_t>(index) >= views.size() || !views[static_cast<size_t>(index)]) {
    engine::Log::Warning("ZoomCanvas: no view " + std::to_string(index));
    return;
  }
  currentView = views[static_cast<size_t>(index)];
}

void ZoomCanvas::OnPhysicsStep() {
  engine::Object* view = currentView.get();
  if (!view) return;
  engine::Transform& own = transform();
  const engine::Transform& target = view->transform();
  own.SetLocalScale(own.localScale() + (target.localScale() - own.localScale()) * kShare);
  own.SetLocalPosition(own.localPosition() + (target.localPosition() - own.localPosition()) * kShare);
}

ENGINE_REFLECT(ZoomCanvas) {
  Field("views", &ZoomCanvas::views);
  Field("currentView", &ZoomCanvas::currentView);
  Method("SetView", &ZoomCanvas::SetView);
}

}  // namespace vantor
