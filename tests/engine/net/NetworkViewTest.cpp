// Network views: scene views numbered per scene and checked at load, identities given before an
// object's callbacks, and one live view per id.
#include "engine/net/NetworkView.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace {

// Records what the NetworkView on the same object reports while OnCreated runs. The value -1 means
// that the callback has not run or found no view, so a test can tell a late identity from one
// given in time.
struct IdentityProbe : engine::Component {
  int64_t idAtCreation = -1;
  int32_t ownerAtCreation = -1;
  void OnCreated() override {
    const auto* view = object().GetComponent<engine::NetworkView>();
    idAtCreation = view ? view->id() : -1;
    ownerAtCreation = view ? view->ownerActor() : -1;
  }
};

}  // namespace

ENGINE_REFLECT(IdentityProbe) {}

namespace {

class NetworkViews : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("templates/Net/Viewed.json", R"({ "name": "Viewed", "components": [
      { "type": "NetworkView" }, { "type": "IdentityProbe" } ] })");
    // The number 7 is part of this template, so placing it twice in one scene must clash. Viewed
    // has no number and suits objects that get their identity at run time.
    dir.Write("templates/Net/Hub.json", R"({ "name": "Hub", "components": [
      { "type": "NetworkView", "fields": { "viewId": 7 } }, { "type": "IdentityProbe" } ] })");
    engine::Assets::SetRoot(dir.path());
  }
  // The asset root outlives the fixture, so it is pointed back at the real assets before the
  // temporary directory goes away.
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  // Builds the JSON of one view component, to be spliced into a scene's component list.
  static std::string View(int n) {
    return R"({ "type": "NetworkView", "fields": { "viewId": )" + std::to_string(n) + " } }";
  }
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(NetworkViews, SceneViewsAreNumberedPerSceneAndCheckedAtLoad) {
  dir.Write("scenes/03-battle.json", R"({ "name": "battle", "objects": [
    { "name": "A", "components": [ )" + View(1) + R"(, { "type": "IdentityProbe" } ],
      "children": [ { "name": "B", "components": [ )" + View(2) + R"( ] } ] },
    { "name": "Menu", "template": "Net/Hub" } ] })");
  engine::SceneManager& scenes = engine::SceneManager::Get();
  ASSERT_TRUE(scenes.LoadScene(3));
  // An id is the scene index times 1000 plus the view's number: scene 3 with number 1 gives 3001.
  // The nested child's 2 gives 3002, and the template's 7 gives 3007.
  engine::NetworkView* a = engine::NetworkView::Find(3001);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->object().name, "A");
  EXPECT_TRUE(a->isSceneView());
  EXPECT_EQ(a->object().GetComponent<IdentityProbe>()->idAtCreation, 3001);
  EXPECT_TRUE(engine::NetworkView::Find(3002));
  EXPECT_TRUE(engine::NetworkView::Find(3007));

  struct Case {
    const char* what;
    std::string objects;
    const char* error;
  };
  // Numbers stop at 999 so that scenes cannot overlap: number 1000 in scene 4 would give 5000,
  // outside the 4001 to 4999 that belong to it.
  const std::vector<Case> cases = {
      {"a number used twice", R"({ "components": [ )" + View(4) + R"( ] }, { "components": [ )" + View(4) + " ] }",
       "4 is already the number of objects[0]"},
      {"a template placed twice", R"({ "template": "Net/Hub" }, { "template": "Net/Hub" })", "7 is already"},
      {"no number", R"({ "template": "Net/Viewed" })", "needs a number 1..999, not 0"},
      {"a number beyond the scene's range", R"({ "components": [ )" + View(1000) + " ] }", "not 1000"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same scene file, so the load has to read it afresh.
    dir.Write("scenes/04-bad.json", R"({ "name": "bad", "objects": [ )" + c.objects + " ] }");
    engine::LogCapture log;
    EXPECT_FALSE(scenes.LoadScene(4)) << c.what;
    EXPECT_TRUE(log.Contains(c.error)) << c.what;
    // A rejected scene must leave the one already loaded active.
    EXPECT_EQ(scenes.activeSceneIndex(), 3) << c.what;
  }
}

TEST_F(NetworkViews, AnIdentityIsGivenBeforeTheObjectsCallbacksAndOnlyThen) {
  engine::TemplateRef viewed = engine::Assets::LoadTemplate("Net/Viewed");
  // The function passed in gets the root once its components exist but before OnCreated runs. That
  // is the moment for AssignIdentity, and the probe's recorded values below prove the order.
  engine::Object* o = engine::Assets::InstantiateWith(viewed, {1, 0, 0}, {}, nullptr, [](engine::Object& root) {
    root.GetComponent<engine::NetworkView>()->AssignIdentity(2000005, 2);
  });
  ASSERT_TRUE(o);
  EXPECT_EQ(o->GetComponent<IdentityProbe>()->idAtCreation, 2000005);
  EXPECT_EQ(o->GetComponent<IdentityProbe>()->ownerAtCreation, 2);
  EXPECT_EQ(o->transform().position(), engine::Vector3(1, 0, 0));
  EXPECT_EQ(engine::NetworkView::Find(2000005), o->GetComponent<engine::NetworkView>());

  engine::LogCapture log;
  o->GetComponent<engine::NetworkView>()->AssignIdentity(7, 1);
  EXPECT_TRUE(log.Contains("before the object's callbacks"));
  // The late call is logged and changes nothing, so the id stays the one given at creation.
  EXPECT_EQ(o->GetComponent<engine::NetworkView>()->id(), 2000005);

  // A second live view with the same id is refused; the first keeps it until it is gone.
  engine::Object* twin = engine::Assets::InstantiateWith(viewed, {}, {}, nullptr, [](engine::Object& root) {
    root.GetComponent<engine::NetworkView>()->AssignIdentity(2000005, 2);
  });
  EXPECT_TRUE(log.Contains("already"));
  EXPECT_EQ(engine::NetworkView::Find(2000005)->object().instanceId(), o->instanceId());
  runtime.Destroy(o);
  // The lookup is checked after a step, and one of zero seconds is enough to complete the
  // destruction.
  runtime.Step(0.f);
  // The twin is still alive here, so an empty result also shows that a refused view does not take
  // over the id once its holder is gone.
  EXPECT_FALSE(engine::NetworkView::Find(2000005));
  runtime.Destroy(twin);
  runtime.Step(0.f);
}

}  // namespace
