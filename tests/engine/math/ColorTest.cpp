/*
 * Checks how Color is read from and written to hex text, then its blending and alpha helpers.
 * Parsing is driven by a table in which malformed text must give an empty optional rather than a
 * default colour.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::Color;

namespace {

TEST(MathColor, FromHexParsesSixAndEightDigitForms) {
  struct Case {
    std::string text;
    std::optional<Color> expected;
  };
  // Six digits imply full alpha; with eight, the last pair is alpha, so 80 is 128 / 255. The
  // leading # is required, and other lengths, spaces and non-hex letters are refused.
  const std::vector<Case> cases = {
      {"#FF0000", Color::red()},
      {"#00ff00", Color::green()},
      {"#0000FF80", Color(0, 0, 1, 128 / 255.0f)},
      {"#FFFFFF00", Color(1, 1, 1, 0)},
      {"#000000", Color::black()},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"FF0000", std::nullopt},
      {"#FF00", std::nullopt},
      {"#FF0000F", std::nullopt},
      {"#FF0000FFF", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#FF 000", std::nullopt},
      {"red", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Color> parsed = Color::FromHex(c.text);
    // Stops here on a mismatch, so the dereferences below never touch an empty optional.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(*parsed, *c.expected);
    }
  }
}

TEST(MathColor, HexRoundTripAndLerp) {
  const Color c(0.2f, 0.4f, 0.6f, 0.8f);
  // Each component is scaled by 255: 0.2 gives 51, written 33.
  EXPECT_EQ(c.ToHexRGBA(), "336699CC");
  EXPECT_EQ(c.ToHexRGB(), "336699");
  EXPECT_EQ(*Color::FromHex("#" + c.ToHexRGBA()), c);
  // Out-of-range and NaN components are clamped when written as hex.
  EXPECT_EQ(Color(2, -1, NAN, 1).ToHexRGBA(), "FF0000FF");

  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // The factor is clamped to 0..1, so 3 lands on the end colour and -1 below on the start.
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3), Color::white());
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), -1), Color::clear());
  EXPECT_EQ(Color::red().WithAlpha(0.5f), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(Color().a, 1.0f);
}

}  // namespace
