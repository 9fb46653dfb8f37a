// Layout of UI elements in canvas units (for drawing and hit tests), canvases in drawing order,
// and the event system's selection.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::UIRect;

class UiLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    canvasObject = runtime.CreateObject("Canvas");
    // The canvas measures 800 x 600 units with its origin in the centre, so its corners are (-400,
    // -300) and (400, 300). All numbers in the layout test derive from this.
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution({800.f, 600.f});
  }
  // The anchors are fractions of the parent's rectangle. The size is the span between them plus
  // sizeDelta, so with equal anchors sizeDelta is the whole size. The position is the local one
  // and shifts the pivot away from the anchors.
  UIRect* Element(const char* name, engine::Object* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                  Vector2 sizeDelta, Vector2 position = {}) {
    engine::Object* o = runtime.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition(position.ToVector3());
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = sizeDelta;
    return r;
  }
  static void ExpectRect(const Rect& r, Vector2 min, Vector2 max, const char* what) {
    EXPECT_FLOAT_EQ(r.min.x, min.x) << what;
    EXPECT_FLOAT_EQ(r.min.y, min.y) << what;
    EXPECT_FLOAT_EQ(r.max.x, max.x) << what;
    EXPECT_FLOAT_EQ(r.max.y, max.y) << what;
  }
  engine::Runtime runtime;
  engine::Object* canvasObject = nullptr;
};

TEST_F(UiLayout, RectanglesFollowAnchorsPivotPositionAndScale) {
  ExpectRect(UIRect::CanvasRectOf(*canvasObject), {-400, -300}, {400, 300}, "canvas");
  // A 200 x 100 panel pinned to the top-right corner by its top-right pivot, 10 units in.
  UIRect* panel = Element("Panel", canvasObject, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10});
  ExpectRect(panel->CanvasRect(), {190, 190}, {390, 290}, "corner panel");
  // A bar stretched across the panel's bottom half, 20 units shorter on each side.
  UIRect* bar = Element("Bar", &panel->object(), {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 0});
  ExpectRect(bar->CanvasRect(), {210, 190}, {370, 240}, "stretched bar");
  // An object without a UIRect fills its parent.
  engine::Object* plain = runtime.CreateObject("Plain", &bar->object().transform());
  ExpectRect(UIRect::CanvasRectOf(*plain), {210, 190}, {370, 240}, "plain child");

  // Scaling the panel about its pivot scales its children too; scale 0 leaves nothing to hit.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(panel->CanvasRect(), {290, 240}, {390, 290}, "half panel");
  ExpectRect(bar->CanvasRect(), {300, 240}, {380, 265}, "half bar");
  // Points are in canvas units, and the left edge at 300 itself counts as inside.
  EXPECT_TRUE(bar->Contains({300, 250}));
  EXPECT_FALSE(bar->Contains({299, 250}));
  panel->transform().SetLocalScale(Vector3::zero());
  // Even the centre of the collapsed rectangle must miss, so an element scaled to zero cannot be
  // hit at all.
  EXPECT_FALSE(bar->Contains(bar->CanvasRect().center()));
}

TEST_F(UiLayout, CanvasesAreDrawnInSortOrderAndHiddenOnesLeftOut) {
  auto* back = canvasObject->GetComponent<Canvas>();
  auto* front = runtime.CreateObject("Front")->AddComponent<Canvas>();
  auto* middle = runtime.CreateObject("Middle")->AddComponent<Canvas>();
  auto* hidden = runtime.CreateObject("Hidden")->AddComponent<Canvas>();
  // The front canvas is created before the middle one but gets the higher order, so a list in
  // order of creation would fail. The fixture's canvas keeps its default and comes first.
  front->sortOrder = 10;
  middle->sortOrder = 5;
  hidden->object().SetActive(false);
  EXPECT_EQ(Canvas::InDrawOrder(runtime), (std::vector<Canvas*>{back, middle, front}));
  // The hidden canvas was left out through its inactive object; this one is left out by disabling
  // the component alone.
  front->SetEnabled(false);
  EXPECT_EQ(Canvas::InDrawOrder(runtime), (std::vector<Canvas*>{back, middle}));
}

TEST_F(UiLayout, EventSystemStartsOnItsFirstSelectionAndForgetsDestroyedOnes) {
  engine::Object* row = runtime.CreateObject("Row", &canvasObject->transform());
  engine::Object* holder = runtime.CreateObject("EventSystem");
  // The object is inactive before the component is added, so firstSelected can be set before the
  // event system starts. Activation then makes it current and selects the row.
  holder->SetActive(false);
  auto* events = holder->AddComponent<engine::ui::EventSystem>();
  events->firstSelected = row;
  EXPECT_EQ(engine::ui::EventSystem::Current(runtime), nullptr) << "inactive";
  holder->SetActive(true);
  EXPECT_EQ(engine::ui::EventSystem::Current(runtime), events);
  EXPECT_EQ(events->currentSelected(), row);
  runtime.Destroy(row);
  // The selection must read as null once the row is gone, not as a pointer to a destroyed object.
  runtime.Step(0.02f);
  EXPECT_EQ(events->currentSelected(), nullptr);
}

}  // namespace
