/*
 * Paints the UI with plain shapes and text. Draw fits each canvas to the window, collects its
 * elements and hands them to DrawElement, parents first, then puts the open drop-down list over
 * everything. DrawElement layers an element by its components: picture or plate, the control's own
 * marks, text, and last the extras of drop-downs and input fields. DrawText wraps and aligns, and
 * returns where the last line ended, which places the caret. The frame counter, advanced once per
 * Draw, times the caret's blinking.
 */
#include "desktop/UiPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "desktop/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace desktop {

using engine::Color;
using engine::Object;
using engine::Vector2;

namespace {

const Color kPlate{0.16f, 0.2f, 0.3f, 0.92f};
const Color kPlateEdge{0.55f, 0.65f, 0.85f, 1.f};
const Color kLightPlate{0.96f, 0.96f, 0.98f, 1.f};
const Color kLightPlateEdge{0.55f, 0.6f, 0.7f, 1.f};
const Color kAccent{0.3f, 0.75f, 1.f, 1.f};
const Color kListBack{0.1f, 0.11f, 0.16f, 0.98f};
const Color kListText{0.95f, 0.95f, 0.97f, 1.f};

template <class T>
const T* Enabled(const Object& o) {
  const T* c = o.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

int StyleOf(const engine::ui::TextStyle& s) {
  int style = TTF_STYLE_NORMAL;
  if (s.bold) style |= TTF_STYLE_BOLD;
  if (s.italic) style |= TTF_STYLE_ITALIC;
  if (s.underline) style |= TTF_STYLE_UNDERLINE;
  if (s.strikethrough) style |= TTF_STYLE_STRIKETHROUGH;
  return style;
}

// Round pictures: radial fills, and sprites or objects named as circles or knobs.
bool LooksRound(const engine::ui::Image& image) {
  // The separator keeps a searched word from forming across the end of the sprite's name and the
  // start of the object's.
  std::string name = image.sprite() + "|" + image.object().name;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return image.fillMethod == engine::ui::ImageFill::Radial || name.find("circle") != std::string::npos ||
         name.find("round") != std::string::npos || name.find("knob") != std::string::npos;
}

// The label of a control (a text on it or on a child) is dark: it needs a light plate.
bool LabelIsDark(const Object& o) {
  const engine::ui::Text* label = o.GetComponent<engine::ui::Text>();
  for (size_t i = 0; !label && i < o.transform().childCount(); ++i)
    label = o.transform().GetChild(i)->object().GetComponent<engine::ui::Text>();
  if (!label) return false;
  const Color& c = label->color;
  // Brightness with the Rec. 709 weights, as the eye sees green much brighter than blue: pure
  // green gives 0.72 and counts as light, pure blue 0.07 and counts as dark.
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.5f;
}

// A negative amount grows the rectangle, which the callers use for outlines just outside an
// element.
PixelRect Shrink(const PixelRect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// A text cut into pieces that wrap: words with their following spaces, and line breaks.
struct Piece {
  std::string text;
  size_t run = 0;
  bool lineBreak = false;
};

// "a  b\nc" becomes "a  ", "b", a break and "c". Each piece keeps the index of its run, so style
// and size can be looked up later. A run that starts with spaces gives a piece of spaces alone, so
// the loop moves on in every case.
std::vector<Piece> Pieces(const std::vector<engine::ui::TextRun>& runs) {
  std::vector<Piece> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        out.push_back({"", r, true});
        ++i;
        continue;
      }
      size_t end = i;
      while (end < t.size() && t[end] != ' ' && t[end] != '\n') ++end;
      while (end < t.size() && t[end] == ' ') ++end;
      out.push_back({t.substr(i, end - i), r, false});
      i = end;
    }
  }
  return out;
}

}  // namespace

// The size in canvas units, as the font size is used unscaled: the widest line by the sum of the
// line heights. The loop body runs at least once, so an empty text is still one line high.
Vector2 UiPainter::MeasureText(const engine::ui::Text& text) {
  Vector2 size{0, 0};
  const std::string plain = text.PlainText();
  size_t start = 0;
  const int px = text.fontSize();
  do {
    size_t end = plain.find('\n', start);
    const std::string line = plain.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const Vector2 m = fonts_.Measure(line, px, TTF_STYLE_NORMAL);
    size.x = std::max(size.x, m.x);
    size.y += static_cast<float>(fonts_.LineHeight(px));
    // One past the end stops the loop, while a break as the last character leaves start at the end
    // and counts one more, empty line.
    start = end == std::string::npos ? plain.size() + 1 : end + 1;
  } while (start <= plain.size());
  return size;
}

// Draws one stretch of text in a single style and returns its width in pixels, by which the caller
// moves on; 0 when nothing could be rendered.
float UiPainter::DrawLine(SDL_Renderer* renderer, const std::string& text, float x, float y, int px, int style,
                          const Color& color) {
  const FontCache::Rendered r = fonts_.Render(renderer, text, px, style);
  if (!r.texture) return 0.f;
  const SDL_Color c = ToSdlColor(color);
  // The colour is applied when copying, so the rendering itself depends on text, size and style
  // alone. Both values stay set on the texture, so they must be set before each copy.
  SDL_SetTextureColorMod(r.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(r.texture, c.a);
  const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(r.width), static_cast<float>(r.height)};
  SDL_RenderCopyF(renderer, r.texture, nullptr, &dst);
  return static_cast<float>(r.width);
}

// Works in two passes: the first splits the runs into lines and measures them, the second places
// the lines, as alignment needs their final widths and total height. Returns the x where the last
// line ended, or the left edge when there is nothing to draw.
float UiPainter::DrawText(SDL_Renderer* renderer, const engine::ui::Text& text, const PixelRect& rect, float scale) {
  if (!fonts_.ready()) return rect.x;
  const std::vector<engine::ui::TextRun> runs = text.Runs();
  if (runs.empty()) return rect.x;
  // Canvas font size to pixels: 36 at scale 0.667 gives 24. Both passes must use this same size,
  // or the text would not fit the measured lines.
  auto pixelSize = [&](size_t run) {
    return std::clamp(static_cast<int>(std::lround(runs[run].style.fontSize * scale)), FontCache::kMinPixelSize,
                      FontCache::kMaxPixelSize);
  };

  struct Segment {
    std::string text;
    size_t run;
    float width;
  };
  struct Line {
    std::vector<Segment> segments;
    float width = 0.f;
    float height = 0.f;
  };
  // Starts with one line, so lines.back() is valid from the first piece on.
  std::vector<Line> lines(1);
  const float wrapWidth = rect.w;
  for (const Piece& piece : Pieces(runs)) {
    if (piece.lineBreak) {
      // An empty line has no segment to give it a height, so it takes that of the run holding the
      // break.
      if (lines.back().height == 0.f) lines.back().height = static_cast<float>(fonts_.LineHeight(pixelSize(piece.run)));
      lines.emplace_back();
      continue;
    }
    const int px = pixelSize(piece.run);
    const int style = StyleOf(runs[piece.run].style);
    const float w = fonts_.Measure(piece.text, px, style).x;
    // A word that is too wide for the rectangle stays whole on a line of its own, as an empty line
    // never wraps. The half pixel absorbs rounding, and a rectangle without width turns wrapping
    // off.
    if (!lines.back().segments.empty() && wrapWidth > 0.f && lines.back().width + w > wrapWidth + 0.5f) lines.emplace_back();
    Line& line = lines.back();
    // Neighbouring words of one run are joined, so they are rendered as one texture and not word
    // by word.
    if (!line.segments.empty() && line.segments.back().run == piece.run) {
      line.segments.back().text += piece.text;
      line.segments.back().width += w;
    } else {
      line.segments.push_back({piece.text, piece.run, w});
    }
    line.width += w;
    line.height = std::max(line.height, static_cast<float>(fonts_.LineHeight(px)));
  }

  float total = 0.f;
  for (const Line& l : lines) total += l.height;
  const int a = static_cast<int>(text.alignment);
  // Reads the alignment as a grid of three columns and rows, so it depends on the order of the
  // enum's values: 5 is column 2 (right) and row 1 (middle).
  const int column = a % 3, row = a / 3;
  // Text taller than the rectangle is not clipped: it runs over the bottom, over both edges when
  // centred, or over the top.
  float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - total) * 0.5f : rect.y + rect.h - total;
  float endX = rect.x;
  for (const Line& line : lines) {
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - line.width) * 0.5f : rect.x + rect.w - line.width;
    for (const Segment& s : line.segments) {
      // Trailing spaces at the end of a line take no room.
      const int px = pixelSize(s.run);
      const engine::ui::TextStyle& style = runs[s.run].style;
      // Segments of different sizes share the line's lower edge, so a smaller one starts further
      // down.
      const float lineTop = y + (line.height - static_cast<float>(fonts_.LineHeight(px)));
      x += DrawLine(renderer, s.text, x, lineTop, px, StyleOf(style), style.color);
    }
    endX = x;
    y += line.height;
  }
  return endX;
}

// Later steps paint over earlier ones, so their order is the stacking order within the element.
// Sizes in pixels come from canvas units times the view's scale, many with a lower limit that
// keeps them visible in a small window.
void UiPainter::DrawElement(SDL_Renderer* renderer, const UiElement& e, const CanvasView& view,
                            const PointerRouter& pointer) {
  const Object& o = *e.object;
  const PixelRect r = view.ToWindow(e.rect);
  const auto* selectable = o.GetComponent<engine::ui::Selectable>();
  const Color tint = selectable ? selectable->TintColor() : Color::white();
  const auto* image = Enabled<engine::ui::Image>(o);
  const auto* joystick = Enabled<engine::ui::Joystick>(o);
  // A dynamic_cast of null gives null, so these four are also null for an element that is no
  // control.
  const auto* toggle = dynamic_cast<const engine::ui::Toggle*>(selectable);
  const auto* field = dynamic_cast<const engine::ui::InputField*>(selectable);
  const auto* dropdown = dynamic_cast<const engine::ui::Dropdown*>(selectable);
  const auto* slider = dynamic_cast<const engine::ui::Slider*>(selectable);

  if (image) {
    const Color c = image->color * tint;
    const float fill = image->fillAmount();
    const bool round = joystick || LooksRound(*image);
    switch (image->fillMethod) {
      case engine::ui::ImageFill::None:
        if (round) FillEllipse(renderer, r, c);
        else FillRect(renderer, r, c);
        break;
      case engine::ui::ImageFill::Horizontal: FillRect(renderer, {r.x, r.y, r.w * fill, r.h}, c); break;
      // Fills from the bottom up, and y points down: at 0.25 of a height of 100 the bar starts 75
      // below the top and is 25 high.
      case engine::ui::ImageFill::Vertical: FillRect(renderer, {r.x, r.y + r.h * (1 - fill), r.w, r.h * fill}, c); break;
      case engine::ui::ImageFill::Radial: FillPie(renderer, r, fill, c); break;
    }
    if (!image->sprite().empty() && !round && c.a > 0.05f) {
      OutlineRect(renderer, r, Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a), std::max(1.f, 2.f * view.scale));
      // A large picture shows its words (or its sprite's name) where the picture would be.
      if (r.w > 160.f && r.h > 80.f && fill >= 1.f) {
        engine::ui::Text caption;
        caption.text = image->altText.empty() ? image->sprite() : image->altText;
        const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        caption.color = luminance > 0.5f ? Color(0, 0, 0, 0.35f * c.a) : Color(1, 1, 1, 0.35f * c.a);
        caption.alignment = engine::ui::TextAlignment::MiddleCenter;
        // Dividing by the scale gives canvas units, as DrawText scales again. A picture 500 pixels
        // high at scale 0.5 is 1000 units, which asks for about 60 and is held to 48.
        caption.SetFontSize(std::clamp(static_cast<int>(r.h / view.scale * 0.06f), 14, 48));
        DrawText(renderer, caption, r, view.scale);
      }
    }
  } else if (selectable && !toggle) {
    // A light plate under a dark label, a dark one under a light label.
    const bool darkLabel = LabelIsDark(o);
    FillRect(renderer, r, (darkLabel ? kLightPlate : kPlate) * tint);
    OutlineRect(renderer, r, (darkLabel ? kLightPlateEdge : kPlateEdge) * tint, std::max(1.f, 2.5f * view.scale));
  }

  if (toggle) {
    // A toggle with a graphic gets just a frame around that graphic, and nothing while the graphic
    // is inactive; a toggle without one gets a drawn check box.
    if (const engine::ui::Image* graphic = toggle->graphic.get(); graphic && graphic->object().activeInHierarchy()) {
      const PixelRect g = view.ToWindow(engine::ui::UIRect::CanvasRectOf(graphic->object()));
      OutlineRect(renderer, Shrink(g, -2.f), Color(1, 1, 1, 0.7f) * tint, std::max(1.f, 3.f * view.scale));
    } else if (!toggle->graphic) {
      // The box is centred in a square as wide as the toggle is high, at its left end: a height of
      // 60 at scale 1 gives a side of 37.2 with 11.4 free on the left and above. LabelPlate widens
      // a toggle's plate by the same square.
      const float side = std::min(r.h * 0.62f, std::max(12.f, 40.f * view.scale));
      const PixelRect box{r.x + (r.h - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
      FillRect(renderer, box, Color(0.08f, 0.1f, 0.15f, 0.85f));
      OutlineRect(renderer, box, Color(0.9f, 0.92f, 1.f, 1.f) * tint, std::max(1.f, 3.f * view.scale));
      if (toggle->isOn()) FillRect(renderer, Shrink(box, side * 0.22f), kAccent);
    }
  }

  if (joystick) {
    const float alpha = image ? std::min(0.85f, image->color.a * 2.2f) : 0.5f;
    const Vector2 d = joystick->Direction();
    const float kw = r.w * 0.42f, kh = r.h * 0.42f;
    // The knob's travel is half of what it leaves free, so at full deflection it touches the rim:
    // a width of 200 gives a knob of 84 and a travel of 58, and 58 + 42 = 100.
    const float cx = r.x + r.w * 0.5f + d.x * (r.w - kw) * 0.5f;
    // Minus, as the stick's y points up and the window's down.
    const float cy = r.y + r.h * 0.5f - d.y * (r.h - kh) * 0.5f;
    FillEllipse(renderer, {cx - kw * 0.5f, cy - kh * 0.5f, kw, kh}, Color(1, 1, 1, alpha));
  }

  if (slider && !image) {
    const float t = slider->normalizedValue();
    const PixelRect track{r.x, r.y + r.h * 0.4f, r.w, r.h * 0.2f};
    FillRect(renderer, track, Color(0.25f, 0.28f, 0.36f, 1.f) * tint);
    FillRect(renderer, {track.x, track.y, track.w * t, track.h}, kAccent * tint);
    const float k = r.h * 0.8f;
    // The knob is centred on the end of the filled part, so at 0 and 1 half of it reaches beyond
    // the track.
    FillEllipse(renderer, {r.x + r.w * t - k * 0.5f, r.y + r.h * 0.1f, k, k}, Color(0.92f, 0.94f, 1.f, 1.f) * tint);
  }

  if (const auto* text = Enabled<engine::ui::Text>(o)) DrawText(renderer, *text, r, view.scale);

  if (dropdown) {
    const float px = std::max(10.f, 36.f * view.scale);
    // Drawn here only when no text object is assigned for the caption, as it would otherwise
    // appear twice.
    if (!dropdown->captionText) {
      engine::ui::Text caption;
      caption.text = dropdown->CaptionText();
      caption.color = kListText;
      caption.alignment = engine::ui::TextAlignment::MiddleLeft;
      caption.SetFontSize(36);
      DrawText(renderer, caption, Shrink(r, 12.f * view.scale), view.scale);
    }
    const float ax = r.x + r.w - px * 1.1f, ay = r.y + r.h * 0.5f;
    FillConvex(renderer, {{ax, ay - px * 0.2f}, {ax + px * 0.6f, ay - px * 0.2f}, {ax + px * 0.3f, ay + px * 0.25f}},
               kListText * tint);
  }

  if (field) {
    const bool focused = pointer.focusedField() == field;
    // The caret's x is found while the value is drawn or measured; a negative one means that no
    // caret is drawn.
    float caretX = r.x + 12.f * view.scale;
    const engine::ui::Text* shown = field->textComponent.get();
    if (!shown || !shown->isActiveAndEnabled()) {
      engine::ui::Text value;
      value.text = field->DisplayedText();
      value.color = kListText;
      value.alignment = engine::ui::TextAlignment::MiddleLeft;
      value.SetFontSize(36);
      caretX = DrawText(renderer, value, Shrink(r, 12.f * view.scale), view.scale);
    } else if (shown->alignment == engine::ui::TextAlignment::MiddleLeft ||
               shown->alignment == engine::ui::TextAlignment::UpperLeft ||
               shown->alignment == engine::ui::TextAlignment::LowerLeft) {
      const PixelRect tr = view.ToWindow(engine::ui::UIRect::CanvasRectOf(shown->object()));
      // For left-aligned text the caret follows from the text's own left edge plus its measured
      // width. The text itself is drawn as an element of its own.
      caretX = tr.x + fonts_.Measure(shown->PlainText(), static_cast<int>(shown->fontSize() * view.scale), 0).x;
    } else {
      caretX = -1.f;
    }
    if (focused) {
      OutlineRect(renderer, Shrink(r, -2.f), kAccent, std::max(1.5f, 3.f * view.scale));
      // Thirty frames on and thirty off, which is half a second each at 60 frames per second; the
      // pace follows the number of Draw calls and not the clock.
      if (caretX >= 0.f && (frame_ / 30) % 2 == 0)
        FillRect(renderer, {caretX + 2.f, r.y + r.h * 0.2f, std::max(1.5f, 2.5f * view.scale), r.h * 0.6f}, kListText);
    }
  }
}

// Takes the rows and the view from the pointer, so the list is drawn where the pointer has its
// rows. Draws nothing unless both an open drop-down and its canvas are known.
void UiPainter::DrawDropdownList(SDL_Renderer* renderer, const PointerRouter& pointer) {
  const engine::ui::Dropdown* dropdown = pointer.openDropdown();
  const engine::ui::Canvas* canvas = pointer.dropdownCanvas();
  if (!dropdown || !canvas) return;
  const CanvasView view = pointer.ViewOf(*canvas);
  const auto& rows = pointer.dropdownRows();
  const auto& options = dropdown->options();
  // Stops at the shorter of the two lists, so options that change while the list is open cannot be
  // read past their end.
  for (size_t i = 0; i < rows.size() && i < options.size(); ++i) {
    const PixelRect r = view.ToWindow(rows[i]);
    const bool chosen = static_cast<int>(i) == dropdown->value();
    FillRect(renderer, r, chosen ? Color(0.2f, 0.35f, 0.55f, 0.98f) : kListBack);
    OutlineRect(renderer, r, Color(0.35f, 0.4f, 0.55f, 1.f), 1.f);
    engine::ui::Text t;
    t.text = options[i];
    t.color = kListText;
    t.alignment = engine::ui::TextAlignment::MiddleLeft;
    t.SetFontSize(34);
    DrawText(renderer, t, Shrink(r, 12.f * view.scale), view.scale);
  }
}

void UiPainter::Draw(SDL_Renderer* renderer, const engine::Runtime& runtime, const PointerRouter& pointer, int width,
                     int height) {
  ++frame_;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  const TextMeasure measure = Measure();
  for (const engine::ui::Canvas* canvas : engine::ui::Canvas::InDrawOrder(runtime)) {
    const CanvasView view = CanvasView::Fit(canvas->referenceResolution(), width, height);
    // Elements are collected anew for each frame, so changes of state, scale or text show at once.
    // Their order puts children over their parents.
    for (const UiElement& e : CollectElements(*canvas, measure)) DrawElement(renderer, e, view, pointer);
  }
  // Comes after all canvases, so that none of them covers the open list.
  DrawDropdownList(renderer, pointer);
}

}  // namespace desktop
