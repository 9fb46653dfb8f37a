/*
 * A plain value type whose arithmetic works on each component separately and treats alpha like the
 * other three. Nothing is clamped on construction or by the operators, so intermediate results may
 * leave 0..1; the hex writers clamp when they convert. Interpolation has a clamped form built on
 * an unclamped one.
 */
#pragma once
// Linear RGBA colour with components nominally in 0..1.
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"

namespace engine {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not the pure mix of red and green: green is slightly lowered and blue slightly raised, so it
  // differs from red() + green() even before alpha.
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // Alpha is added too: two opaque colours sum to an alpha of 2.
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha as well, so red() * 0.5f is half transparent. Use WithAlpha afterwards to keep a
  // chosen opacity.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  friend constexpr Color operator*(float s, const Color& c) { return c * s; }

  // Exact comparison.
  constexpr bool operator==(const Color& o) const = default;

  // Same colour with another alpha.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // A t outside 0..1 extrapolates: from 0 to 1 with t = 1.5 a component becomes 1.5. At t = 1
  // rounding can leave a result that is not exactly y, which matters to the exact operator==.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }

  // Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); anything else gives nothing.
  static std::optional<Color> FromHex(std::string_view text);
  // "RRGGBB" and "RRGGBBAA" in upper case, components clamped to 0..1 and rounded.
  std::string ToHexRGB() const;
  std::string ToHexRGBA() const;
};

}  // namespace engine
