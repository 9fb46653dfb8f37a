// Scroll lists: rows created from a template under the content object in order, cleared rows
// gone from the list at once and destroyed at the end of the frame, the scroll position clamped.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

using engine::ui::ScrollList;

// The fixture writes its own two templates into a temporary folder and points the global asset
// root there. TearDown has to put the root back, or a later test would look for assets in a folder
// that is gone. Members are destroyed in reverse order, so the runtime goes before the folder.
class UiScrollList : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::SetRoot(dir.path());
    dir.Write("templates/UI/Row.json", R"({ "name": "Row", "position": [0, -40, 0],
        "components": [ { "type": "Text", "fields": { "text": "Loading..." } } ] })");
    // The content path is resolved from the list's own object, while rowTemplate uses the same
    // short form as LoadTemplate, without the folder or the extension.
    dir.Write("templates/UI/List.json", R"({ "name": "List",
        "components": [ { "type": "ScrollList", "fields": { "content": "Viewport/Content", "rowTemplate": "UI/Row" } } ],
        "children": [ { "name": "Viewport", "children": [ { "name": "Content" } ] } ] })");
  }
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(UiScrollList, RowsAreCreatedUnderTheContentAndClearedAtOnce) {
  engine::Object* root = engine::Instantiate(engine::Assets::LoadTemplate("UI/List"));
  ASSERT_NE(root, nullptr);
  auto* list = root->GetComponent<ScrollList>();
  engine::Object& content = root->transform().Find("Viewport/Content")->object();
  ASSERT_EQ(&list->contentObject(), &content);

  std::vector<engine::Object*> made;
  for (const char* name : {"ana", "bo", "cy"}) {
    engine::Object* row = list->AddRow();
    ASSERT_NE(row, nullptr);
    row->GetComponent<engine::ui::Text>()->text = name;
    made.push_back(row);
  }
  EXPECT_EQ(list->rows(), made);
  EXPECT_EQ(made[1]->transform().parent(), &content.transform());
  EXPECT_EQ(made[1]->transform().localPosition().y, -40.f) << "placed by the template's local position";

  // The Ref can be tested after the object dies, which the raw pointers in `made` cannot; they
  // must not be followed after the Step below.
  engine::Ref<engine::Object> first = made[0];
  list->Clear();
  EXPECT_TRUE(list->rows().empty());
  engine::Object* fresh = list->AddRow(engine::Assets::LoadTemplate("UI/Row"));
  EXPECT_EQ(list->rows(), std::vector<engine::Object*>{fresh}) << "a refill in the same frame lists only new rows";
  EXPECT_TRUE(first) << "destruction waits for the end of the frame";
  runtime.Step(0.02f);
  EXPECT_FALSE(first);
  // Three cleared rows and one fresh row were created under the content; only the fresh one
  // survives the frame.
  EXPECT_EQ(content.transform().childCount(), 1u);
}

TEST_F(UiScrollList, MissingTemplateAndBadPositionsAreRefused) {
  auto* list = runtime.CreateObject("list")->AddComponent<ScrollList>();
  engine::LogCapture log;
  EXPECT_EQ(list->AddRow(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no row template"), 1u);
  EXPECT_EQ(&list->contentObject(), &list->object()) << "without content the rows go under the list itself";

  // NaN needs its own rule, since every ordered comparison with it is false and a plain clamp
  // would let it through.
  for (auto [set, expected] : std::vector<std::pair<float, float>>{
           {0.5f, 0.5f}, {2.f, 1.f}, {-1.f, 0.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}}) {
    list->SetScrollPosition(set);
    EXPECT_EQ(list->scrollPosition(), expected) << set;
  }
  // The last case left the position at 0, so reaching 1 here is a real move.
  list->ScrollToEnd();
  EXPECT_EQ(list->scrollPosition(), 1.f);
}

}  // namespace
