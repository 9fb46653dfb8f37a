/*
 * Scans text for "<...>" and turns it into runs of uniformly styled text. ParseRichText finds the
 * brackets, ParseTag decides whether their inside is a tag, and Builder keeps a stack of open tags
 * with the style in force at each level. Text is appended in the style on top of the stack, so
 * what precedes a tag must be appended before the tag is applied. Whatever is not accepted as a
 * tag is passed on as ordinary text, so malformed markup raises no error.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace engine::ui {
namespace {

// Deeper nesting than this is kept as literal text (bounds the style stack on hostile input).
constexpr size_t kMaxDepth = 64;
// A tag longer than this is literal text.
constexpr size_t kMaxTagLength = 64;
// Caps the result of each size level, because nested percentages multiply: from 14, six nested
// 200% tags would reach 896 and stop at 512 instead.
constexpr float kMaxFontSize = 512.f;

enum class TagKind { Bold, Italic, Underline, Strike, Color, Size, Break };

// One parsed tag. `color` matters just for an opening Color tag, `size` and `percent` just for an
// opening Size tag.
struct Tag {
  TagKind kind = TagKind::Bold;
  bool closing = false;
  Color color;
  float size = 0;         // absolute size, or a percentage when `percent`
  bool percent = false;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which UTF-8 bytes can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects the name in lower case already; the comparison is exact.
std::optional<Color> NamedColor(const std::string& name) {
  static const std::pair<const char*, Color> kNames[] = {
      {"black", Color::black()}, {"white", Color::white()},   {"red", Color::red()},
      {"green", Color::green()}, {"blue", Color::blue()},     {"yellow", Color::yellow()},
      {"cyan", Color::cyan()},   {"magenta", Color::magenta()}, {"grey", Color::gray()},
      {"gray", Color::gray()},   {"orange", Color{1.f, 0.5f, 0.f, 1.f}},
      {"purple", Color{0.5f, 0.f, 0.5f, 1.f}}};
  for (const auto& [n, c] : kNames)
    if (name == n) return c;
  return std::nullopt;
}

std::optional<float> ParseNumber(std::string_view s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  std::string text(s);
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  // The whole string must be used up, so "12px" is refused, while "1e2" is read as 100. Zero,
  // negative and infinite sizes are refused too.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0.f) return std::nullopt;
  return v;
}

// Parses the inside of "<...>"; nullopt when it is not a recognised tag.
std::optional<Tag> ParseTag(std::string_view inside) {
  // Spaces are not trimmed, so "b " is an unknown name and "<b >" stays literal.
  Tag tag;
  if (!inside.empty() && inside.front() == '/') {
    tag.closing = true;
    inside.remove_prefix(1);
  }
  std::string_view value;
  bool hasValue = false;
  if (size_t eq = inside.find('='); eq != std::string_view::npos) {
    value = inside.substr(eq + 1);
    inside = inside.substr(0, eq);
    hasValue = true;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  const std::string name = Lower(inside);
  // A closing tag takes no value: "</color=red>" is literal text.
  if (tag.closing && hasValue) return std::nullopt;
  if (name == "b" || name == "i" || name == "u" || name == "s" || name == "br") {
    if (hasValue) return std::nullopt;
    tag.kind = name == "b"   ? TagKind::Bold
               : name == "i" ? TagKind::Italic
               : name == "u" ? TagKind::Underline
               : name == "s" ? TagKind::Strike
                             : TagKind::Break;
    if (tag.kind == TagKind::Break && tag.closing) return std::nullopt;
    return tag;
  }
  if (name == "color") {
    tag.kind = TagKind::Color;
    if (tag.closing) return tag;
    if (!hasValue) return std::nullopt;
    // A leading '#' selects the hex form. Names are lowered first, so "Red" works like "red".
    std::optional<Color> c = !value.empty() && value.front() == '#' ? Color::FromHex(value) : NamedColor(Lower(value));
    if (!c) return std::nullopt;
    tag.color = *c;
    return tag;
  }
  if (name == "size") {
    tag.kind = TagKind::Size;
    if (tag.closing) return tag;
    if (!hasValue) return std::nullopt;
    if (!value.empty() && value.back() == '%') {
      tag.percent = true;
      value.remove_suffix(1);
    }
    auto n = ParseNumber(value);
    if (!n) return std::nullopt;
    tag.size = *n;
    return tag;
  }
  return std::nullopt;
}

class Builder {
 public:
  // Level 0 holds the base style. Its Bold opener is a filler that no closing tag can match, since
  // the search in Apply stops at level 1.
  explicit Builder(const TextStyle& base) { stack_.push_back({base, TagKind::Bold, Tag{}}); }

  void Append(std::string_view s) {
    if (s.empty()) return;
    const TextStyle& style = stack_.back().style;
    // A new run starts only when the style really differs. "a<b></b>c" therefore gives one run
    // "ac": the bold level received no text and was gone before "c".
    if (runs_.empty() || !SameStyle(runs_.back().style, style)) runs_.push_back({std::string(), style});
    runs_.back().text.append(s);
  }

  // Applies a tag; false when it has no effect and must stay literal.
  bool Apply(const Tag& tag) {
    if (tag.kind == TagKind::Break) {
      Append("\n");
      return true;
    }
    if (tag.closing) {
      // Closes the innermost open tag of the same kind.
      for (size_t i = stack_.size(); i-- > 1;) {
        if (stack_[i].opener == tag.kind) {
          // The tag may be closed out of order, so the level can lie in the middle of the stack.
          // After "<b><i></b>" the italic level remains and what follows is italic but not bold.
          stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
          Restyle();
          return true;
        }
      }
      return false;
    }
    // The stack includes the base level, so 64 tags can be open and the next opening tag is
    // refused.
    if (stack_.size() > kMaxDepth) return false;
    stack_.push_back({stack_.back().style, tag.kind, tag});
    Restyle();
    return true;
  }

  std::vector<TextRun> Take() { return std::move(runs_); }

 private:
  struct Level {
    TextStyle style;
    TagKind opener;
    Tag tag;
  };

  // Compares every field of TextStyle. A field added there must be added here too, or runs that
  // differ only in it would be merged.
  static bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.color == b.color && a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikethrough == b.strikethrough;
  }

  // Recomputes every level's style from the base after a level was added or removed.
  void Restyle() {
    // Goes upwards because each level builds on the one below. After "<b><size=20></b>" the size
    // level is rebuilt from the base, which keeps its 20 but loses the bold it had inherited.
    for (size_t i = 1; i < stack_.size(); ++i) {
      TextStyle s = stack_[i - 1].style;
      const Tag& t = stack_[i].tag;
      switch (stack_[i].opener) {
        case TagKind::Bold: s.bold = true; break;
        case TagKind::Italic: s.italic = true; break;
        case TagKind::Underline: s.underline = true; break;
        case TagKind::Strike: s.strikethrough = true; break;
        case TagKind::Color: s.color = t.color; break;
        case TagKind::Size:
          // A percentage refers to the enclosing size, not the base: at 14, 200% gives 28, and 50%
          // inside that gives 14 again.
          s.fontSize = t.percent ? s.fontSize * t.size / 100.f : t.size;
          if (s.fontSize > kMaxFontSize) s.fontSize = kMaxFontSize;
          break;
        case TagKind::Break: break;
      }
      stack_[i].style = s;
    }
  }

  std::vector<Level> stack_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  Builder b(base);
  size_t literalStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    // Without another '>' no later tag can be complete either, so the rest is literal.
    if (close == std::string_view::npos) break;
    std::string_view inside = text.substr(i + 1, close - i - 1);
    std::optional<Tag> tag;
    // An inner '<' means this bracket opens no tag. In "a < b <i>x" the first '<' is skipped and
    // the scan goes on to find "<i>".
    if (inside.size() <= kMaxTagLength && inside.find('<') == std::string_view::npos) tag = ParseTag(inside);
    if (!tag) {
      // literalStart stays put, so the rejected bracket is appended later together with the text
      // around it.
      ++i;
      continue;
    }
    // Text before the tag keeps the style in force up to here.
    b.Append(text.substr(literalStart, i - literalStart));
    // A well-formed tag can still be refused, such as "</b>" with nothing open; its source text is
    // then kept.
    if (!b.Apply(*tag)) b.Append(text.substr(i, close + 1 - i));
    i = close + 1;
    literalStart = i;
  }
  b.Append(text.substr(literalStart));
  return b.Take();
}

// Uses the same parser as drawing, so both agree on what is a tag. "<br>" becomes a line break,
// and rejected tags remain in the result.
std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& run : ParseRichText(text, TextStyle{})) out += run.text;
  return out;
}

}  // namespace engine::ui
