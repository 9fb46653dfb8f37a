// Images and texts: fill amounts clamped to 0..1 with non-finite values refused, sprite names
// checked, font sizes bounded, and the same checks on values from content.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

using engine::ui::Image;

TEST(UiImage, FillAmountIsClampedAndNonFiniteValuesAreRefused) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float start, set, expected;
  };
  // Each start value differs from the result that a wrong treatment would give. A refused value
  // has to leave 0.3, while clamping the infinities would give 1 or 0.
  const std::vector<Case> cases = {
      {1.f, 0.25f, 0.25f}, {1.f, 0.f, 0.f},   {0.f, 1.f, 1.f},     {0.5f, -0.1f, 0.f},
      {0.5f, 1.5f, 1.f},   {0.3f, kNaN, 0.3f}, {0.3f, kInf, 0.3f}, {0.3f, -kInf, 0.3f},
  };
  engine::Runtime runtime;
  Image* image = runtime.CreateObject("radial")->AddComponent<Image>();
  engine::LogCapture log;
  for (const Case& c : cases) {
    image->SetFillAmount(c.start);
    image->SetFillAmount(c.set);
    EXPECT_EQ(image->fillAmount(), c.expected) << "set " << c.set;
  }
  // NaN and the two infinities warn once each. Finite values outside 0..1 are clamped without a
  // warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "non-finite"), 3u);
}

TEST(UiImage, SpriteNamesMustBePlainRelativeNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Dots are refused only when they make up a whole path segment: "a..b" passes, ".." and
  // "Stages/../x" do not. A leading slash, a backslash and a line break are refused as well, while
  // a slash between segments is allowed.
  const std::vector<Case> cases = {
      {"", true},           {"Stages/stage3", true}, {"a..b", true},        {"..", false},
      {"Stages/../x", false}, {"/etc/passwd", false}, {"a\\b", false},       {"line\nbreak", false},
  };
  engine::Runtime runtime;
  Image* image = runtime.CreateObject("picture")->AddComponent<Image>();
  engine::LogCapture log;
  for (const Case& c : cases) {
    // Puts a known name back before each case, so that a refused name can be seen to leave the old
    // one in place.
    image->SetSprite("before");
    image->SetSprite(c.name);
    // The static check and the setter have to agree, since one tells in advance what the other
    // will accept.
    EXPECT_EQ(Image::ValidSpriteName(c.name), c.valid) << c.name;
    EXPECT_EQ(image->sprite(), c.valid ? std::string(c.name) : std::string("before")) << c.name;
  }
}

class UiContent : public ::testing::Test {
 protected:
  void SetUp() override { engine::Assets::SetRoot(dir.path()); }
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  // Writes the given components, one or several separated by commas, as the template "UI/Widget"
  // and returns the loader's message, which is empty if it loaded. The cache is cleared first
  // because every call reuses the same path.
  std::string LoadError(const std::string& components) {
    dir.Write("templates/UI/Widget.json", R"({ "name": "Widget", "components": [ )" + components + " ] }");
    engine::Assets::ClearCache();
    std::string error;
    engine::Assets::LoadTemplate("UI/Widget", error);
    return error;
  }
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(UiContent, ValuesFromContentAreCheckedLikeValuesFromCode) {
  // Besides checking that nothing is reported, this leaves a valid Widget template behind for the
  // Instantiate call that follows. The fill amount of 1.5 is no error here: it is clamped to 1, as
  // SetFillAmount would do.
  EXPECT_EQ(LoadError(R"({ "type": "Image", "fields": { "fillAmount": 1.5, "fillMethod": 3, "sprite": "Icons/mic" } },
                        { "type": "Text", "fields": { "text": "<b>Hi</b>", "rich": true, "fontSize": 40, "alignment": 4 } })"),
            "");
  engine::Object* w = engine::Instantiate(engine::Assets::LoadTemplate("UI/Widget"));
  ASSERT_NE(w, nullptr);
  auto* image = w->GetComponent<Image>();
  EXPECT_EQ(image->fillAmount(), 1.f);
  // Enums are written as numbers in content: 3 arrives as Radial, and the alignment 4 as
  // MiddleCenter.
  EXPECT_EQ(image->fillMethod, engine::ui::ImageFill::Radial);
  EXPECT_EQ(image->sprite(), "Icons/mic");
  auto* text = w->GetComponent<engine::ui::Text>();
  EXPECT_EQ(text->fontSize(), 40);
  EXPECT_EQ(text->PlainText(), "Hi");
  EXPECT_EQ(text->alignment, engine::ui::TextAlignment::MiddleCenter);

  struct Case {
    const char* components;
    const char* expected;
  };
  // A number outside an enum is an error, not clamped: fill method 3 loads above, 4 does not. A
  // font size of 0 is also refused here, although SetFontSize turns the same 0 into 1.
  const std::vector<Case> bad = {
      {R"({ "type": "Image", "fields": { "sprite": "../secret" } })", "invalid sprite name"},
      {R"({ "type": "Image", "fields": { "fillMethod": 4 } })", "enum value out of range"},
      {R"({ "type": "Image", "fields": { "fillAmount": "full" } })", "expected a number"},
      {R"({ "type": "Text", "fields": { "fontSize": 0 } })", "font size must be 1..512"},
      {R"({ "type": "Text", "fields": { "alignment": 9 } })", "enum value out of range"},
  };
  for (const Case& c : bad) {
    const std::string error = LoadError(c.components);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.components << "\n got: " << error;
    // The error also has to name the file and the component's index, which is 0 because each bad
    // template has a single component.
    EXPECT_NE(error.find("Widget.json: root/components[0]"), std::string::npos) << error;
  }
}

TEST(UiText, FontSizeFromCodeIsClamped) {
  engine::Runtime runtime;
  auto* text = runtime.CreateObject("label")->AddComponent<engine::ui::Text>();
  // The bounds are those that content is checked against, 1..512: 0 and -5 become 1, and 100000
  // becomes 512.
  for (auto [set, expected] : std::vector<std::pair<int, int>>{{20, 20}, {0, 1}, {-5, 1}, {100000, 512}}) {
    text->SetFontSize(set);
    EXPECT_EQ(text->fontSize(), expected) << set;
  }
}

}  // namespace
