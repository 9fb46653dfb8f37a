// Rich text: tags turned into styled runs and stripped from the plain text; anything that is not
// a well-formed known tag stays as written.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ParseRichText;
using engine::ui::StripRichText;
using engine::ui::TextStyle;

TEST(UiRichText, PlainTextDropsKnownTagsOnly) {
  struct Case {
    const char* rich;
    const char* plain;
  };
  // Tag names and colour names ignore case, and <br> turns into a line break. An opening tag that
  // is never closed still counts and is dropped, while a closing tag with nothing open stays as
  // text. In "<<b>>" the first "<" starts no valid tag, so only the inner <b> goes and "<>"
  // remains.
  const std::vector<Case> cases = {
      {"no tags", "no tags"},
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"<color=#FF0000>red</color>", "red"},
      {"<COLOR=Red>red</Color>", "red"},
      {"<size=20>big</size><size=50%>small</size>", "bigsmall"},
      {"line<br>break", "line\nbreak"},
      {"a < b > c", "a < b > c"},
      {"<unknown>x</unknown>", "<unknown>x</unknown>"},
      {"<color=nope>x</color>", "<color=nope>x</color>"},  // an unknown colour is text; so is its unmatched close
      {"</b>stray", "</b>stray"},
      {"<b>open", "open"},
      {"<size=-3>x", "<size=-3>x"},
      {"<b>unterminated <", "unterminated <"},
      {"<<b>>", "<>"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.rich), c.plain) << c.rich;
}

TEST(UiRichText, RunsCarryNestedStyles) {
  TextStyle base;
  base.color = engine::Color::white();
  base.fontSize = 20.f;
  // A new run starts wherever the style changes, which gives a, b, c, d and e. Inner tags add to
  // the outer style, and a closing tag restores what was in force before, so "e" is back to white,
  // size 20 and not bold.
  auto runs = ParseRichText("a<b>b<color=#00FF00>c<size=150%>d</size></color></b><i>e</i>", base);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_FALSE(runs[0].style.bold);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_TRUE(runs[1].style.bold);
  EXPECT_EQ(runs[2].style.color, engine::Color::green());
  EXPECT_TRUE(runs[2].style.bold);
  // A percentage is taken of the surrounding size: 150% of 20 is 30.
  EXPECT_EQ(runs[3].style.fontSize, 30.f);
  EXPECT_EQ(runs[3].style.color, engine::Color::green());
  EXPECT_EQ(runs[4].text, "e");
  EXPECT_TRUE(runs[4].style.italic);
  EXPECT_FALSE(runs[4].style.bold);
  EXPECT_EQ(runs[4].style.color, engine::Color::white());
  EXPECT_EQ(runs[4].style.fontSize, 20.f);
}

TEST(UiRichText, DeepNestingIsBoundedAndSizesCapped) {
  std::string deep;
  // None of the tags is closed, so the nesting grows with each one. Only the last character is
  // checked, which leaves open how tags beyond the nesting limit are shown.
  for (int i = 0; i < 10000; ++i) deep += "<b>";
  deep += "x";
  EXPECT_EQ(StripRichText(deep).back(), 'x');
  auto runs = ParseRichText("<size=100000>huge", TextStyle{});
  ASSERT_EQ(runs.size(), 1u);
  // The same upper bound of 512 that holds for a Text's font size.
  EXPECT_LE(runs[0].style.fontSize, 512.f);
}

TEST(UiRichText, TextComponentStripsOnlyWhenRich) {
  // A bare component without an object or a runtime is enough here, as parsing needs only its own
  // fields. The same string is read first as written and then, with `rich` on, as one bold run.
  engine::ui::Text text;
  text.text = "<b>Winner</b>";
  EXPECT_EQ(text.PlainText(), "<b>Winner</b>");
  text.rich = true;
  EXPECT_EQ(text.PlainText(), "Winner");
  ASSERT_EQ(text.Runs().size(), 1u);
  EXPECT_TRUE(text.Runs()[0].style.bold);
}

}  // namespace
