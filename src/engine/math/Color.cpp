/*
 * Converts colours to and from hex text, two digits per component. Parsing needs the leading '#',
 * whereas the writers leave it out, so their output needs one added before it can be parsed again.
 */
#include "engine/math/Color.h"

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Component 0..1 as a byte, rounding to nearest.
int ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  // 0.5 gives 127.5 + 0.5 = 128, written as "80". Clamping first keeps the largest result at
  // 255.5, which truncates to 255.
  return static_cast<int>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

void AppendByte(std::string& out, int byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[(byte >> 4) & 0xF];
  out += kDigits[byte & 0xF];
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Alpha starts opaque and is overwritten only by the nine-character form.
  float c[4] = {0, 0, 0, 1};
  const size_t count = (text.size() - 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]);
    const int lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

std::string Color::ToHexRGB() const {
  std::string out;
  AppendByte(out, ToByte(r));
  AppendByte(out, ToByte(g));
  AppendByte(out, ToByte(b));
  return out;
}

std::string Color::ToHexRGBA() const {
  std::string out = ToHexRGB();
  AppendByte(out, ToByte(a));
  return out;
}

}  // namespace engine
