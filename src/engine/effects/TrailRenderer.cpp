/*
 * Records the trail of a moving object as timestamped positions, oldest first. After each frame
 * old points are removed, then the current position is added if it is far enough from the last.
 */
#include "engine/effects/TrailRenderer.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine {

void TrailRenderer::OnAfterFrame() {
  const double now = runtime().time().time;
  const double keep = std::isfinite(time) ? time : 0.0;
  // Expiry runs even when not emitting, so an existing trail still runs out.
  std::erase_if(points_, [&](const Point& p) { return now - p.born >= keep; });
  if (!emitting) return;
  Vector3 here = transform().position();
  if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance) return;
  // At the limit the oldest point makes way for the new one.
  if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
  points_.push_back({here, now});
}

}  // namespace engine

using engine::Renderer;
using engine::TrailRenderer;

ENGINE_REFLECT(TrailRenderer) {
  Base<Renderer>();
  Field("time", &TrailRenderer::time);
  Field("emitting", &TrailRenderer::emitting);
  Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  Field("startWidth", &TrailRenderer::startWidth);
  Field("endWidth", &TrailRenderer::endWidth);
  Method("Clear", &TrailRenderer::Clear);
}
