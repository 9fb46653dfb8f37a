#pragma once
// Draws the UI model over the scene: canvases in sort order, each element in tree order (parents
// under children) at the place UiLayout gives it. Pictures are drawn in their colour (tinted by
// the state of the control they belong to) and cut by their fill; controls without a picture get
// a plate; toggles a check box; the joystick its knob; drop-downs their caption and, when open,
// their option list on top of everything; input fields their text and, with the keyboard, a
// caret. Sprites have no picture files here: they are drawn as their tinted rectangle with a
// frame, large ones with the sprite's name in the middle.
#include <SDL_render.h>

#include "desktop/FontCache.h"
#include "desktop/PointerRouter.h"
#include "desktop/UiLayout.h"
#include "engine/core/Runtime.h"
#include "engine/math/Color.h"

namespace engine::ui {
class Text;
}

namespace desktop {

class UiPainter {
 public:
  explicit UiPainter(FontCache& fonts) : fonts_(fonts) {}

  void Draw(SDL_Renderer* renderer, const engine::Runtime& runtime, const PointerRouter& pointer, int width,
            int height);

  // A text's one-line size in canvas units (for UiLayout).
  engine::Vector2 MeasureText(const engine::ui::Text& text);
  TextMeasure Measure() {
    return [this](const engine::ui::Text& t) { return MeasureText(t); };
  }

  // Draws a text in a window rectangle at `scale` window pixels per canvas unit, wrapped to the
  // rectangle's width and placed by its alignment. Returns the right end of its last line.
  float DrawText(SDL_Renderer* renderer, const engine::ui::Text& text, const PixelRect& rect, float scale);

 private:
  void DrawElement(SDL_Renderer* renderer, const UiElement& element, const CanvasView& view,
                   const PointerRouter& pointer);
  void DrawDropdownList(SDL_Renderer* renderer, const PointerRouter& pointer);
  float DrawLine(SDL_Renderer* renderer, const std::string& text, float x, float y, int pixelSize, int style,
                 const engine::Color& color);

  FontCache& fonts_;
  uint32_t frame_ = 0;
};

}  // namespace desktop
