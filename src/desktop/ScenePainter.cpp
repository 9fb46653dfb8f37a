/*
 * Rebuilds the draw list on each call and keeps it, so the returned reference describes the latest
 * frame and is overwritten by the next Draw.
 */
#include "desktop/ScenePainter.h"

#include "engine/effects/Camera.h"

namespace desktop {

const SceneDrawList& ScenePainter::Draw(SDL_Renderer* renderer, const engine::Runtime& runtime, int width, int height) {
  last_ = BuildSceneDrawList(runtime, engine::Camera::main(), width, height);
  const SDL_Color bg = ToSdlColor(last_.background);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // The batch is reused between frames, so the last frame's triangles must go first.
  batch_.Clear();
  for (const ScenePolygon& p : last_.polygons) batch_.AddConvex(p.points, p.color);
  batch_.Draw(renderer);
  return last_;
}

}  // namespace desktop
