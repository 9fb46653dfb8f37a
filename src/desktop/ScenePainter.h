#pragma once
// Draws the scene through the main camera: the camera's background, then the draw list of
// SceneGeometry as one batch of triangles.
#include <SDL_render.h>

#include "desktop/Draw2D.h"
#include "desktop/SceneGeometry.h"

namespace desktop {

class ScenePainter {
 public:
  // Draws into the renderer's current target of `width` x `height` pixels; returns what was drawn.
  const SceneDrawList& Draw(SDL_Renderer* renderer, const engine::Runtime& runtime, int width, int height);
  const SceneDrawList& last() const { return last_; }

 private:
  SceneDrawList last_;
  TriangleBatch batch_;
};

}  // namespace desktop
