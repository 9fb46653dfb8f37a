/*
 * Turns the component's text and settings into styled runs or plain text on each call, caching
 * nothing, so changes to its fields show in the next result.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Reflection.h"

namespace engine::ui {

void Text::SetFontSize(int size) { fontSize_ = size < kMinFontSize ? kMinFontSize : size > kMaxFontSize ? kMaxFontSize : size; }

std::string Text::PlainText() const { return rich ? StripRichText(text) : text; }

std::vector<TextRun> Text::Runs() const {
  TextStyle base;
  // Color and size form the base that rich tags then modify.
  base.color = color;
  base.fontSize = static_cast<float>(fontSize_);
  if (rich) return ParseRichText(text, base);
  // Empty text gives no runs, as in the rich path.
  if (text.empty()) return {};
  return {TextRun{text, base}};
}

}  // namespace engine::ui

using engine::ui::Text;
ENGINE_REFLECT(Text) {
  Field("text", &Text::text);
  Field("rich", &Text::rich);
  Field("color", &Text::color);
  Field("alignment", &Text::alignment);
  Property<int>(
      "fontSize", [](const Text& t) { return t.fontSize(); },
      [](Text& t, int size, std::string& error) {
        // Content outside the range is refused, whereas SetFontSize clamps.
        if (size < Text::kMinFontSize || size > Text::kMaxFontSize)
          return error = "font size must be 1..512", false;
        t.SetFontSize(size);
        return true;
      });
  Method("SetText", &Text::SetText);
}
