/*
 * Turns shapes given in window pixels into SDL draw calls. Rectangles go to the renderer as plain
 * fills, and an outline is four such fills. Ellipses and pies are first sampled into points along
 * the rim, then cut into triangles in a batch, which sends its whole vertex list with one geometry
 * call.
 */
#include "desktop/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {

using engine::Color;
using engine::Vector2;

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f)); }

// Gives segments + 1 points, both ends of the sweep included, so a full turn repeats its first
// point at the end.
std::vector<Vector2> EllipsePoints(const PixelRect& b, float fromTurn, float turns, int segments) {
  std::vector<Vector2> pts;
  const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
  for (int i = 0; i <= segments; ++i) {
    // Clockwise on screen from twelve o'clock: angle measured from up, towards the right.
    const float a = 2.f * std::numbers::pi_v<float> * (fromTurn + turns * static_cast<float>(i) / static_cast<float>(segments));
    pts.push_back({cx + std::sin(a) * b.w * 0.5f, cy - std::cos(a) * b.h * 0.5f});
  }
  return pts;
}

// One segment for every four pixels of the longer side, within 12..64: 100 pixels give 25, while
// 20 pixels give 5, raised to 12.
int SegmentsFor(const PixelRect& b) { return std::clamp(static_cast<int>(std::max(b.w, b.h) * 0.25f), 12, 64); }
}  // namespace

SDL_Color ToSdlColor(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void FillRect(SDL_Renderer* renderer, const PixelRect& r, const Color& color) {
  if (r.w <= 0.f || r.h <= 0.f || color.a <= 0.002f) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(renderer, &rect);
}

void OutlineRect(SDL_Renderer* renderer, const PixelRect& r, const Color& color, float t) {
  // At most half the shorter side, so opposite strips cannot overlap.
  t = std::min({t, r.w * 0.5f, r.h * 0.5f});
  if (t <= 0.f) return;
  FillRect(renderer, {r.x, r.y, r.w, t}, color);
  FillRect(renderer, {r.x, r.y + r.h - t, r.w, t}, color);
  // The side strips fit between the top and bottom ones; overlapping corners would blend a
  // translucent colour twice.
  FillRect(renderer, {r.x, r.y + t, t, r.h - 2 * t}, color);
  FillRect(renderer, {r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void TriangleBatch::AddConvex(const std::vector<Vector2>& points, const Color& color) {
  if (points.size() < 3 || color.a <= 0.002f) return;
  const SDL_Color c = ToSdlColor(color);
  // n points give n - 2 triangles. Vertices are added in threes, which triangleCount() relies on.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    for (const Vector2* p : {&points[0], &points[i], &points[i + 1]})
      vertices_.push_back(SDL_Vertex{SDL_FPoint{p->x, p->y}, c, SDL_FPoint{0, 0}});
  }
}

void TriangleBatch::Draw(SDL_Renderer* renderer) {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

void FillConvex(SDL_Renderer* renderer, const std::vector<Vector2>& points, const Color& color) {
  TriangleBatch batch;
  batch.AddConvex(points, color);
  batch.Draw(renderer);
}

void FillEllipse(SDL_Renderer* renderer, const PixelRect& b, const Color& color) {
  if (b.w <= 0.f || b.h <= 0.f) return;
  auto pts = EllipsePoints(b, 0.f, 1.f, SegmentsFor(b));
  // The last point is the first one again and would only add a triangle without area.
  pts.pop_back();
  FillConvex(renderer, pts, color);
}

void FillPie(SDL_Renderer* renderer, const PixelRect& b, float fraction, const Color& color) {
  fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.f, 0.f, 1.f);
  if (fraction <= 0.f || b.w <= 0.f || b.h <= 0.f) return;
  if (fraction >= 1.f) return FillEllipse(renderer, b, color);
  // A quarter of a 100 pixel disc gets int(25 * 0.25) + 1 = 7 segments.
  const int segments = std::max(2, static_cast<int>(static_cast<float>(SegmentsFor(b)) * fraction) + 1);
  const auto arc = EllipsePoints(b, 0.f, fraction, segments);
  // A fan from the centre: a pie over half a turn is not convex, so each slice goes on its own.
  TriangleBatch batch;
  const Vector2 c{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
  for (size_t i = 0; i + 1 < arc.size(); ++i) batch.AddConvex({c, arc[i], arc[i + 1]}, color);
  batch.Draw(renderer);
}

}  // namespace desktop
