// Templates and scenes from JSON: fields and references set through reflection, errors that name
// the file and the place, scene loads with progress, activation gate and keep-alive objects.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace {

// Has one field for each kind of value the JSON tests use: numbers, text, a vector, an object
// reference, a template and a list.
struct Spawner : engine::Component {
  int count = 0;
  float speed = 1.f;
  std::string label;
  engine::Vector3 offset;
  engine::Ref<engine::Object> target;
  engine::TemplateRef spawn;
  std::vector<int> steps;
  // Left out of the reflected fields below, so JSON cannot set it and only OnCreated can make it
  // true.
  bool createdSawFields = false;
  // Records what was already in place at creation time. It becomes true just for a component with
  // count 3 and a resolved target, as in the Gun template.
  void OnCreated() override { createdSawFields = count == 3 && target; }
  // The component's own transform is the parent, so the new instance is added as a child of the
  // spawning object.
  void Spawn() { engine::Instantiate(spawn, &transform()); }
};

// Refers to a component type, not an object, so loading must find the Spawner on the object that
// the path names.
struct Marker : engine::Component {
  engine::Ref<Spawner> spawner;
};

}  // namespace

// These strings are the keys under "fields" in the JSON and the name given to CallMethod. Renaming
// one here means changing the test data too.
ENGINE_REFLECT(Spawner) {
  Field("count", &Spawner::count);
  Field("speed", &Spawner::speed);
  Field("label", &Spawner::label);
  Field("offset", &Spawner::offset);
  Field("target", &Spawner::target);
  Field("spawn", &Spawner::spawn);
  Field("steps", &Spawner::steps);
  Method("Spawn", &Spawner::Spawn);
}
ENGINE_REFLECT(Marker) { Field("spawner", &Marker::spawner); }

namespace {

// The temporary folder is declared before the runtime, so the runtime and its objects are
// destroyed while the folder still exists.
class AssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::SetRoot(dir.path());
    // Lets a template give its layer by name; "PlayerAtk" must come out as 11.
    engine::Layers::SetName(11, "PlayerAtk");
  }
  // The asset root is static and would otherwise still point to a deleted folder in later tests.
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(AssetFiles, TemplateFieldsAndReferencesAreSetBeforeCreation) {
  dir.Write("templates/Things/Shot.json", R"({ "name": "Shot", "layer": "PlayerAtk" })");
  // The target is a child described further down in the same file, so references can be resolved
  // only after the whole tree is built, yet before OnCreated runs. Gun gives its layer as a
  // number, Shot by name.
  dir.Write("templates/Things/Gun.json", R"(
    // comments are allowed
    { "name": "Gun", "tag": "HostPlayer", "layer": 9, "position": [1, 2, 3],
      "components": [ { "type": "Spawner", "fields": {
          "count": 3, "speed": 2.5, "label": "x", "offset": [0, 1, 0],
          "target": "Barrel/Tip", "spawn": "Things/Shot", "steps": [1, 2] } } ],
      "children": [ { "name": "Barrel", "children": [ { "name": "Tip",
          "components": [ { "type": "Marker", "fields": { "spawner": "" } } ] } ] } ] })");
  engine::LogCapture log;
  engine::Object* gun = engine::Instantiate(engine::Assets::LoadTemplate("Things/Gun"));
  ASSERT_NE(gun, nullptr) << (log.entries().empty() ? "" : log.entries()[0].text);
  EXPECT_EQ(gun->name, "Gun(Clone)");
  EXPECT_EQ(gun->tag, "HostPlayer");
  EXPECT_EQ(gun->layer, 9);
  auto* s = gun->GetComponent<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->createdSawFields);
  EXPECT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(s->target.get(), &gun->transform().Find("Barrel/Tip")->object());
  // Paths start at the template's root, not at the object holding the field. The empty path on Tip
  // therefore means Gun, and its Spawner is picked to fit the field type.
  EXPECT_EQ(s->target->GetComponent<Marker>()->spawner.get(), s);
  s->CallMethod("Spawn");
  // Barrel is child 0 and the spawned Shot is child 1.
  ASSERT_EQ(gun->transform().childCount(), 2u);
  EXPECT_EQ(gun->transform().GetChild(1)->object().name, "Shot(Clone)");
  EXPECT_EQ(gun->transform().GetChild(1)->object().layer, 11);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AssetFiles, InvalidTemplatesFailWithFileAndPlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // An expected text is a fragment of the message. The place is a path from the root with indexes,
  // then the component type and the field, as in "root/components[0] (Spawner).count". 1e60 is
  // valid JSON but too large for a float. The last row is cut-off JSON, where just the file name
  // is checked.
  std::vector<Case> cases = {
      {R"({ "components": [ { "type": "NoSuchThing" } ] })", "root/components[0] (NoSuchThing): unknown component"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "nope": 1 } } ] })",
       "root/components[0] (Spawner).nope: unknown field 'nope'"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "count": "three" } } ] })",
       "root/components[0] (Spawner).count: expected an integer"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "speed": 1e60 } } ] })",
       "(Spawner).speed: number out of range"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "target": "Missing" } } ] })",
       "(Spawner).target: no object at path 'Missing'"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "spawn": "Nowhere/Gone" } } ] })",
       "no template 'Nowhere/Gone'"},
      {R"({ "components": [ { "type": "Spawner", "fields": { "spawn": "../../etc/passwd" } } ] })",
       "invalid template path"},
      {R"({ "children": [ { "colour": 1 } ] })", "root/children[0]: unknown key 'colour'"},
      {R"({ "layer": 40 })", "root.layer: expected a layer number"},
      {R"({ "template": "Bad" })", "contains itself"},
      {R"({ "name": "x", )", "Bad.json"},
  };
  for (const Case& c : cases) {
    dir.Write("templates/Bad.json", c.json);
    // All rows reuse one file name, so a cached result could otherwise hide the new content.
    engine::Assets::ClearCache();
    std::string error;
    EXPECT_EQ(engine::Assets::LoadTemplate("Bad", error), nullptr) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "the file is named: " << error;
  }
}

TEST_F(AssetFiles, NestedTemplateInstancesAndSelfReferences) {
  dir.Write("templates/Part.json", R"({ "name": "Part", "children": [ { "name": "Inner" } ] })");
  // Naming itself in "spawn" is allowed because that only stores a reference; naming itself under
  // "template" would nest without end and is an error. The target path uses the name Wheel given
  // here, not Part, so the nested template must be expanded and renamed before references are
  // resolved.
  dir.Write("templates/Whole.json", R"({ "name": "Whole",
    "components": [ { "type": "Spawner", "fields": { "spawn": "Whole", "target": "Wheel/Inner" } } ],
    "children": [ { "template": "Part", "name": "Wheel", "position": [0, 1, 0] } ] })");
  std::string error;
  auto t = engine::Assets::LoadTemplate("Whole", error);
  ASSERT_NE(t, nullptr) << error;
  engine::Object* whole = engine::Instantiate(t, engine::Vector3(5, 0, 0), engine::Quaternion::identity());
  ASSERT_NE(whole, nullptr);
  // The given position applies to the root, and Wheel keeps its local offset of (0, 1, 0).
  EXPECT_EQ(whole->transform().position(), engine::Vector3(5, 0, 0));
  engine::Transform* wheel = whole->transform().Find("Wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->localPosition(), engine::Vector3(0, 1, 0));
  auto* s = whole->GetComponent<Spawner>();
  EXPECT_EQ(s->target.get(), &wheel->Find("Inner")->object());
  // The field holds the same template that LoadTemplate returned, not a second copy.
  EXPECT_EQ(s->spawn, t) << "a template may name itself";
}

TEST_F(AssetFiles, SceneLoadProgressActivationGateAndKeepAlive) {
  dir.Write("scenes/00-boot.json", R"({ "name": "boot", "objects": [
      { "name": "Global", "keepAlive": true }, { "name": "BootOnly" } ] })");
  // In a scene the path begins with the name of a top-level object, "Menu/Button"; in a template
  // it begins below the root.
  dir.Write("scenes/01-menu.json", R"({ "name": "menu", "objects": [
      { "name": "Menu", "components": [ { "type": "Spawner", "fields": { "target": "Menu/Button" } } ],
        "children": [ { "name": "Button" } ] } ] })");
  auto& scenes = engine::SceneManager::Get();
  std::vector<std::string> events;
  // Both listeners write to one list, so the order between the two events can be checked as well.
  // The first change comes from -1, as no scene was active before.
  scenes.activeSceneChanged.AddListener(
      [&](int from, int to) { events.push_back("changed " + std::to_string(from) + ">" + std::to_string(to)); });
  scenes.sceneLoaded.AddListener([&](int n) { events.push_back("loaded " + std::to_string(n)); });
  ASSERT_TRUE(scenes.LoadScene(0));
  EXPECT_EQ(scenes.activeSceneName(), "boot");
  // A Ref turns false when its object is destroyed, so it can be tested after the load, where a
  // plain pointer would dangle.
  engine::Ref<engine::Object> global(runtime.Find("Global"));
  engine::Ref<engine::Object> bootOnly(runtime.Find("BootOnly"));

  auto load = scenes.LoadSceneAsync(1);
  // The gate has to be closed before the first step. Until then nothing has been activated and
  // progress is 0.
  load->allowSceneActivation = false;
  EXPECT_EQ(load->progress(), 0.f);
  runtime.StepFrames(3, 0.1f);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "progress stays at 0.9 until activation is allowed";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(scenes.activeSceneIndex(), 0);
  EXPECT_TRUE(bootOnly);
  // One step is enough to finish once the gate is open. Up to here the old scene stays active and
  // its objects stay alive.
  load->allowSceneActivation = true;
  runtime.Step(0.1f);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.f);
  EXPECT_EQ(scenes.activeSceneIndex(), 1);
  EXPECT_TRUE(global) << "keep-alive objects survive the load";
  EXPECT_FALSE(bootOnly);
  ASSERT_NE(runtime.Find("Menu"), nullptr);
  EXPECT_EQ(runtime.Find("Menu")->GetComponent<Spawner>()->target.get(), runtime.Find("Button"));
  EXPECT_EQ(events, (std::vector<std::string>{"changed -1>0", "loaded 0", "changed 0>1", "loaded 1"}));

  // Loading the boot scene again keeps the single keep-alive copy and adds the scene's own.
  ASSERT_TRUE(scenes.LoadScene(0));
  EXPECT_TRUE(global);
  // The three are the kept Global plus a new Global and a new BootOnly. Menu and Button are gone,
  // otherwise there would be five.
  EXPECT_EQ(runtime.FindObjectsWithTag("Untagged").size(), 3u);
}

TEST_F(AssetFiles, AMissingOrInvalidSceneFailsWithoutChangingTheActiveScene) {
  dir.Write("scenes/00-boot.json", R"({ "name": "boot", "objects": [ { "name": "Here" } ] })");
  dir.Write("scenes/02-broken.json", R"({ "name": "broken", "objects": [ { "components": [ { "type": "Nope" } ] } ] })");
  auto& scenes = engine::SceneManager::Get();
  ASSERT_TRUE(scenes.LoadScene(0));
  // Capturing starts after the good load, so the counts below cover the two failing loads.
  engine::LogCapture log;
  EXPECT_FALSE(scenes.LoadScene(7));
  auto load = scenes.LoadSceneAsync(2);
  runtime.Step(0.1f);
  // A failed load also counts as done, so callers must check failed() as well.
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(scenes.activeSceneIndex(), 0);
  // The old objects are still there, so a broken scene file must be found out before the active
  // scene is taken down.
  EXPECT_NE(runtime.Find("Here"), nullptr);
  EXPECT_EQ(log.Count("Scene 7 does not exist"), 1u);
  // Places in a scene file start at objects[0], where those in a template start at root.
  EXPECT_EQ(log.Count("02-broken.json: objects[0]/components[0] (Nope): unknown component"), 1u);
}

}  // namespace
