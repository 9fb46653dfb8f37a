/*
 * Show chooses a target view by name, and OnAfterFrame moves the camera a share of the remaining
 * way to it each frame, so the motion slows as it arrives. The two meet only in currentView, which
 * can change in mid-glide without a jump.
 */
#include "frontend/CameraController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CameraController> CameraController::cameraController;

namespace {

// The position in this list is the index into views, so a change of order here needs the same
// change in the scene's list.
constexpr std::array<std::string_view, 13> kViewOrder = {"Rina", "Amon",  "Diana", "Ren",   "Vinea", "Eliot", "Aura",
                                                         "Sora", "Dante", "Agata", "Raven", "Maya",  "?"};

}  // namespace

std::optional<int> CameraController::ViewIndex(std::string_view name) {
  auto it = std::find(kViewOrder.begin(), kViewOrder.end(), name);
  if (it == kViewOrder.end()) return std::nullopt;
  return static_cast<int>(it - kViewOrder.begin());
}

void CameraController::OnCreated() {
  cameraController.Take(this);
  // With itself as the target the camera stays where it is until Show picks a view.
  if (!currentView) currentView = &object();
}

void CameraController::OnDestroyed() {
  cameraController.Release(this);
}

void CameraController::Show(std::string name) {
  // Hidden for every name first, so moving on from "?" removes the banner even when the new name
  // has no view.
  if (randomBanner) randomBanner->SetActive(false);
  if (const std::optional<int> index = ViewIndex(name)) {
    const auto at = static_cast<size_t>(*index);
    if (at < views.size() && views[at])
      currentView = views[at];
    else
      engine::Log::Warning("CameraController: no view " + std::to_string(*index) + " for " + name);
  }
  if (name == "?" && randomBanner) randomBanner->SetActive(true);
}

void CameraController::OnAfterFrame() {
  if (!currentView) return;
  // A speed that is not finite counts as 0, which keeps NaN out of the transform. The clamp
  // prevents overshoot: speed 2 and a 0.02 s frame give t = 0.04, while a frame of 0.5 s or more
  // arrives at once.
  const float rate = std::isfinite(transitionSpeed) ? transitionSpeed : 0.f;
  const float t = std::clamp(runtime().time().deltaTime * rate, 0.f, 1.f);
  engine::Transform& own = transform();
  const engine::Transform& view = currentView->transform();
  const engine::Vector3 from = own.position();
  const engine::Vector3 to = view.position();
  own.SetPosition(from + (to - from) * t);
  const engine::Vector3 a = own.eulerAngles();
  const engine::Vector3 b = view.eulerAngles();
  // From 350 to 10 degrees the difference is 20, not -340.
  own.SetEulerAngles({a.x + engine::Mathf::DeltaAngle(a.x, b.x) * t, a.y + engine::Mathf::DeltaAngle(a.y, b.y) * t,
                      a.z + engine::Mathf::DeltaAngle(a.z, b.z) * t});
}

ENGINE_REFLECT(CameraController) {
  Field("transitionSpeed", &CameraController::transitionSpeed);
  Field("currentView", &CameraController::currentView);
  Field("views", &CameraController::views);
  Field("randomBanner", &CameraController::randomBanner);
  Method("Show", &CameraController::Show);
}

}  // namespace vantor
