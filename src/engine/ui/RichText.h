#pragma once
// Rich text: a text with style tags, turned into styled runs for drawing and into plain text.
// Recognised tags (names in any case): <b>, <i>, <u>, <s>, <color=#RRGGBB[AA] | name>,
// <size=N | N%>, each closed by </name>, and <br> for a line break. Anything else between angle
// brackets, an unknown colour or size, and a closing tag without its opening stay literal text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine::ui {

struct TextStyle {
  Color color = Color::white();
  float fontSize = 14.f;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
};

struct TextRun {
  std::string text;
  TextStyle style;
};

// Splits `text` into runs of one style each, starting from `base`. Adjacent runs differ in style.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);
// The text without its tags.
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
