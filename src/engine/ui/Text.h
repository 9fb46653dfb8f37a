#pragma once
// A UI text label: plain, or rich (with style tags, see RichText.h). The front end draws it in its
// object's rectangle; headless it is state that game code sets and tests read.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
 public:
  static constexpr int kMinFontSize = 1;
  static constexpr int kMaxFontSize = 512;

  std::string text;
  // The text carries style tags.
  bool rich = false;
  Color color{0.196f, 0.196f, 0.196f, 1.f};
  TextAlignment alignment = TextAlignment::UpperLeft;

  int fontSize() const { return fontSize_; }
  // Clamped to kMinFontSize..kMaxFontSize.
  void SetFontSize(int size);

  // What a reader sees: the text without its tags when rich, else the text itself.
  std::string PlainText() const;
  // Styled runs for drawing (one run in the text's own style when not rich).
  std::vector<TextRun> Runs() const;

  // Sets the text (callable by name from content).
  void SetText(std::string value) { text = std::move(value); }

 private:
  int fontSize_ = 14;
};

}  // namespace engine::ui

ENGINE_ENUM_RANGE(engine::ui::TextAlignment, 0, 8);
