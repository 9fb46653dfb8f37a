// The painters on SDL's software renderer drawing into memory (no display needed): the scene
// through the camera, pictures with their fills, plates and texts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "desktop/FontCache.h"
#include "desktop/PointerRouter.h"
#include "desktop/ScenePainter.h"
#include "desktop/UiPainter.h"
#include "engine/core/Runtime.h"
#include "engine/effects/Camera.h"
#include "engine/effects/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Color;
using engine::Object;

// The factor of five between this surface and the canvas is the same 5 that X() and Y() divide by,
// so a change of size here must be matched there.
constexpr int kW = 384;  // a fifth of the canvas's 1920 x 1080
constexpr int kH = 216;

class DesktopPainter : public ::testing::Test {
 protected:
  // RGBA32 puts the bytes in the order red, green, blue, alpha in memory on every platform, and
  // Pixel() relies on that order.
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  // Textures belong to the renderer and the renderer draws into the surface, so they are released
  // in that order. The null checks matter because TearDown also runs when an assertion in SetUp
  // has failed.
  void TearDown() override {
    fonts.ClearTextures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SDL_Color Pixel(int x, int y) const {
    // Rows are stepped by pitch, which counts bytes and may be more than width * 4. Nothing checks
    // the range, so x and y must lie on the surface.
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Canvas point to surface pixel.
  static int X(float cx) { return static_cast<int>(kW / 2 + cx / 5.f); }
  // Canvas y grows upwards from the centre and surface y downwards from the top, hence the minus:
  // Y(90) is 108 - 18 = 90.
  static int Y(float cy) { return static_cast<int>(kH / 2 - cy / 5.f); }
  Object* Element(Object* parent, const char* name, float x, float y, float w, float h) {
    Object* o = runtime.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition({x, y, 0});
    o->AddComponent<engine::ui::UIRect>()->sizeDelta = {w, h};
    return o;
  }
  // The UI goes on after the scene so that it covers it. SDL may queue drawing commands, so the
  // present is needed before a test reads pixels from the surface.
  void DrawAll() {
    scene.Draw(renderer, runtime, kW, kH);
    ui.Draw(renderer, runtime, pointer, kW, kH);
    SDL_RenderPresent(renderer);
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  engine::Runtime runtime;
  desktop::FontCache fonts;
  // Takes the font cache in its constructor, so fonts has to be declared above it.
  desktop::UiPainter ui{fonts};
  desktop::ScenePainter scene;
  desktop::PointerRouter pointer;
};

TEST_F(DesktopPainter, TheSceneShowsItsShapesOverTheCameraBackground) {
  Object* cam = runtime.CreateObject("Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = Color(0, 0, 0.5f, 1);
  Object* box = runtime.CreateObject("Box");
  box->transform().SetPosition({0, 0, 5});
  auto* r = box->AddComponent<engine::MeshRenderer>();
  r->shape = engine::PrimitiveShape::Box;
  r->color = Color(1, 0.1f, 0.1f);
  DrawAll();
  // Shading may change the box's colour, so the centre is only held to loose bounds.
  const SDL_Color centre = Pixel(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.b, 60);
  // The corner lies outside the box and shows the plain background, so it is compared exactly: a
  // blue of 0.5 becomes 128.
  const SDL_Color corner = Pixel(2, 2);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.b, 128);
}

TEST_F(DesktopPainter, PicturesAreCutByTheirFill) {
  Object* root = runtime.CreateObject("Canvas");
  root->AddComponent<engine::ui::Canvas>();
  struct Case {
    engine::ui::ImageFill fill;
    float amount;
    std::vector<std::pair<float, float>> filled, empty;  // offsets in canvas units from the centre
  };
  // Each picture is 250 units wide and high, so it reaches 125 from its centre and offsets of 60
  // and 80 stay clear of its edges. At half fill the left, the lower and the right half are kept,
  // in that order.
  const std::vector<Case> cases = {
      {engine::ui::ImageFill::None, 0.f, {{-80, 0}, {80, 0}}, {}},
      {engine::ui::ImageFill::Horizontal, 0.5f, {{-80, 0}}, {{80, 0}}},
      {engine::ui::ImageFill::Vertical, 0.5f, {{0, -80}}, {{0, 80}}},
      {engine::ui::ImageFill::Radial, 0.5f, {{60, 0}, {60, 60}}, {{-60, 0}, {-60, 60}}},  // clockwise from the top
  };
  // Centres fall at -700, -300, 100 and 500, which leaves gaps of 150 units between the pictures.
  float x = -700;
  for (const Case& c : cases) {
    Object* o = Element(root, "Picture", x, 0, 250, 250);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->color = Color(0, 1, 0, 1);
    image->fillMethod = c.fill;
    image->SetFillAmount(c.fill == engine::ui::ImageFill::None ? 1.f : c.amount);
    x += 400;
  }
  DrawAll();
  // Walks the same positions again, since all pictures were drawn in one go.
  x = -700;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fill));
    // Green where filled; the light grey backdrop of a scene without camera elsewhere.
    for (auto [dx, dy] : c.filled) {
      // For the first picture's left point, X(-780) is 192 - 156 = pixel 36.
      const SDL_Color p = Pixel(X(x + dx), Y(dy));
      EXPECT_TRUE(p.g > 200 && p.r < 60) << dx << "," << dy;
    }
    // Green has no red in it, so a high red value is enough to tell the backdrop from a filled
    // part.
    for (auto [dx, dy] : c.empty) EXPECT_GT(Pixel(X(x + dx), Y(dy)).r, 150) << dx << "," << dy;
    x += 400;
  }
}

TEST_F(DesktopPainter, ButtonsGetAPlateAndTextsAreDrawnInTheirColour) {
  if (!fonts.Open()) GTEST_SKIP() << "no font installed";
  Object* root = runtime.CreateObject("Canvas");
  root->AddComponent<engine::ui::Canvas>();
  Object* button = Element(root, "Play", 0, 0, 600, 200);
  button->AddComponent<engine::ui::Button>();
  auto* label = button->AddComponent<engine::ui::Text>();
  label->text = "PLAY";
  label->SetFontSize(150);
  label->color = Color(1, 0, 0, 1);
  label->alignment = engine::ui::TextAlignment::MiddleCenter;
  DrawAll();
  // The plate (dark under a light label? this one is red: luminance below half, so light).
  const SDL_Color plateEdge = Pixel(X(-280), Y(0));
  EXPECT_GT(plateEdge.g, 200) << "a light plate under a dark label";
  int red = 0;
  // Y() flips the axis, so the upper bound comes first: rows 90 to 125.
  for (int y = Y(90); y < Y(-90); ++y)
    for (int x = X(-290); x < X(290); ++x) {
      const SDL_Color p = Pixel(x, y);
      // The comparison adds 0 or 1. The bounds leave room for smoothed glyph edges, which mix red
      // with the light plate.
      red += p.r > 180 && p.g < 120;
    }
  EXPECT_GT(red, 50) << "the label's red glyphs";
  EXPECT_GT(ui.MeasureText(*label).x, 200.f);
}

}  // namespace
