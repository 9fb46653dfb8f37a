#pragma once
// Filled shapes on an SDL renderer in window pixels: rectangles, convex polygons, discs, rings and
// pie slices, blended by their colour's alpha.
#include <vector>

#include <SDL_render.h>

#include "desktop/UiLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace desktop {

SDL_Color ToSdlColor(const engine::Color& c);

void FillRect(SDL_Renderer* renderer, const PixelRect& rect, const engine::Color& color);
// A frame `thickness` pixels wide just inside the rectangle.
void OutlineRect(SDL_Renderer* renderer, const PixelRect& rect, const engine::Color& color, float thickness);
// A convex polygon, as a triangle fan from its first point.
void FillConvex(SDL_Renderer* renderer, const std::vector<engine::Vector2>& points, const engine::Color& color);
void FillEllipse(SDL_Renderer* renderer, const PixelRect& bounds, const engine::Color& color);
// The part of an ellipse swept clockwise from twelve o'clock over `fraction` (0..1) of a turn.
void FillPie(SDL_Renderer* renderer, const PixelRect& bounds, float fraction, const engine::Color& color);

// Appends convex polygons as triangles to one vertex list, to draw many with one call.
class TriangleBatch {
 public:
  void AddConvex(const std::vector<engine::Vector2>& points, const engine::Color& color);
  void Draw(SDL_Renderer* renderer);
  void Clear() { vertices_.clear(); }
  size_t triangleCount() const { return vertices_.size() / 3; }

 private:
  std::vector<SDL_Vertex> vertices_;
};

}  // namespace desktop
