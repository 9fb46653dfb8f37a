// Call lists authored in templates: targets resolved in the instance, every argument kind, the
// raising event's value passed to calls without an argument, destroyed targets skipped, and load
// errors that name the file and the place.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/TempDir.h"

namespace {

// Every probe method and code listener appends here, so one vector comparison checks which calls
// ran, with which value and in which order. It is global because the engine creates the probes and
// they hold no pointer to the running test; entries would carry over between tests if SetUp did
// not clear them.
std::vector<std::string> g_calls;

// Writes "label:what" for each call it receives. The label matters because the panel puts two
// probes on the same object: "a:..." and "b:..." in the log tell which of the two was reached.
struct UiProbe : engine::Component {
  std::string label = "p";
  void Record(const std::string& what) { g_calls.push_back(label + ":" + what); }
  void NoArg() { Record("none"); }
  void TakeInt(int v) { Record("int " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so an argument of 2.5 is logged as "float
  // 2.500000" and the expected strings have to be written that way.
  void TakeFloat(float v) { Record("float " + std::to_string(v)); }
  void TakeBool(bool v) { Record(v ? "bool true" : "bool false"); }
  void TakeString(std::string v) { Record("string " + v); }
  // A null reference is logged as "none" instead of being dereferenced, so a reference that did
  // not arrive shows up as a failed comparison rather than a crash. TakeObject does the same.
  void TakeTemplate(engine::TemplateRef t) { Record("template " + (t ? t->resourcePath() : "none")); }
  void TakeObject(engine::Ref<engine::Object> o) { Record("object " + (o ? o->name : "none")); }
  // Only the sum is logged, cut to an int: (1, 2, 3) gives "vector 6".
  void TakeVector(engine::Vector3 v) { Record("vector " + std::to_string(static_cast<int>(v.x + v.y + v.z))); }
  void Shared() { Record("shared"); }
};

// A second class with a method of the same name, to tell "every component" from "the named one".
struct UiOtherProbe : engine::Component {
  // Carries no label, so its entry is the fixed "other:shared", distinct from the "a:shared" and
  // "b:shared" of the probes beside it.
  void Shared() { g_calls.push_back("other:shared"); }
};

}  // namespace

// The templates below, and the call added from code, refer to the class, its field and its methods
// by these strings. Renaming a C++ method is harmless as long as its string stays; changing a
// string means changing the JSON too.
ENGINE_REFLECT(UiProbe) {
  Field("label", &UiProbe::label);
  Method("NoArg", &UiProbe::NoArg);
  Method("TakeInt", &UiProbe::TakeInt);
  Method("TakeFloat", &UiProbe::TakeFloat);
  Method("TakeBool", &UiProbe::TakeBool);
  Method("TakeString", &UiProbe::TakeString);
  Method("TakeTemplate", &UiProbe::TakeTemplate);
  Method("TakeObject", &UiProbe::TakeObject);
  Method("TakeVector", &UiProbe::TakeVector);
  Method("Shared", &UiProbe::Shared);
}
ENGINE_REFLECT(UiOtherProbe) { Method("Shared", &UiOtherProbe::Shared); }

namespace {

using engine::ui::Button;

class UiCallList : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // Templates are now looked up in the temporary directory, which is where WritePanel puts them
    // under "templates/".
    engine::Assets::SetRoot(dir.path());
  }
  // The root is set through a static function and outlives the fixture, so it is put back to the
  // real assets for whatever test runs next in the process.
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }

  // A template "UI/Panel" whose root carries `rootComponents`, with a child "Target" carrying two
  // probes and a UiOtherProbe, and a child "Extra".
  void WritePanel(const std::string& rootComponents) {
    // The text is spliced unchanged into a JSON array, so it may hold one component or several
    // separated by commas. The order on "Target" is part of the fixture: probe "a", then the other
    // class, then probe "b", which the test of calls without a component relies on.
    dir.Write("templates/UI/Panel.json", R"({ "name": "Panel", "components": [ )" + rootComponents + R"( ],
      "children": [
        { "name": "Target", "components": [
            { "type": "UiProbe", "fields": { "label": "a" } },
            { "type": "UiOtherProbe" },
            { "type": "UiProbe", "fields": { "label": "b" } } ] },
        { "name": "Extra" } ] })");
  }
  // Reports a failed load with the loader's own message and returns null. It uses EXPECT because
  // ASSERT macros only work in functions returning void, so each caller has to assert on the
  // result before using it.
  engine::Object* Load(const std::string& path = "UI/Panel") {
    std::string error;
    auto t = engine::Assets::LoadTemplate(path, error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine::Instantiate(t) : nullptr;
  }

  // Members are destroyed in reverse order, so the runtime and its objects go before the directory
  // their templates came from.
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(UiCallList, ButtonCallsPassEachArgumentKind) {
  // Has to exist before the panel is loaded: a call whose template argument cannot be found makes
  // the whole load fail.
  dir.Write("templates/UI/Shot.json", R"({ "name": "Shot" })");
  // Plain JSON values cover int, float, bool and string, and the 3 without a decimal point checks
  // that a whole number is accepted for a float. A template, an object and a vector have no JSON
  // literal, so each is wrapped in an object whose key names the kind.
  WritePanel(R"({ "type": "Button", "fields": { "onClick": [
      { "target": "Target", "component": "UiProbe", "method": "NoArg" },
      { "target": "Target", "component": "UiProbe", "method": "TakeInt", "arg": 7 },
      { "target": "Target", "component": "UiProbe", "method": "TakeFloat", "arg": 2.5 },
      { "target": "Target", "component": "UiProbe", "method": "TakeFloat", "arg": 3 },
      { "target": "Target", "component": "UiProbe", "method": "TakeBool", "arg": true },
      { "target": "Target", "component": "UiProbe", "method": "TakeString", "arg": "hello" },
      { "target": "Target", "component": "UiProbe", "method": "TakeTemplate", "arg": { "template": "UI/Shot" } },
      { "target": "Target", "component": "UiProbe", "method": "TakeObject", "arg": { "object": "Extra" } },
      { "target": "Target", "component": "UiProbe", "method": "TakeVector", "arg": { "vector3": [1, 2, 3] } } ] } })");
  engine::Object* panel = Load();
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<Button>()->Click();
  // One entry per call, in list order. All come from "a": naming the component picks the first
  // UiProbe on the target, and "b", of the same type, gets nothing.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:none", "a:int 7", "a:float 2.500000", "a:float 3.000000",
                                               "a:bool true", "a:string hello", "a:template UI/Shot",
                                               "a:object Extra", "a:vector 6"}));
}

TEST_F(UiCallList, CallWithoutComponentReachesEveryComponentWithTheMethodInOrder) {
  // The first call names no component and so yields three entries, from "a", the other class and
  // "b" in the order they sit on the object. The second names UiOtherProbe and yields one more,
  // making four.
  WritePanel(R"({ "type": "Button", "fields": { "onClick": [
      { "target": "Target", "method": "Shared" },
      { "target": "Target", "component": "UiOtherProbe", "method": "Shared" } ] } })");
  engine::Object* panel = Load();
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<Button>()->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:shared", "other:shared", "b:shared", "other:shared"}));
}

TEST_F(UiCallList, CallsRunBeforeCodeListenersAndEachClickRunsThemAgain) {
  WritePanel(R"({ "type": "Button", "fields": { "onClick": [
      { "target": "Target", "component": "UiProbe", "method": "NoArg" } ] } })");
  engine::Object* panel = Load();
  ASSERT_NE(panel, nullptr);
  auto* button = panel->GetComponent<Button>();
  // The listener is added after the content's calls were loaded and must also run after them, on
  // the second click as well as the first.
  button->onClick.AddListener([] { g_calls.push_back("listener"); });
  button->Click();
  button->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:none", "listener", "a:none", "listener"}));
  // Removing the code listeners leaves the content's calls.
  button->onClick.RemoveAllListeners();
  // Drops the four entries of the first two clicks, so the comparison below sees the third click
  // alone.
  g_calls.clear();
  button->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:none"}));
}

TEST_F(UiCallList, EventValueReachesCallsWithoutTheirOwnArgument) {
  // TakeBool, TakeFloat and TakeInt have no "arg" and receive the new value of their control.
  // TakeString has one, and its "fixed" wins over the toggle's bool. The maximum of 10 and the
  // three options leave room for the 4.5 and the index 2 set below, which clamping would otherwise
  // change.
  WritePanel(R"({ "type": "Toggle", "fields": { "onValueChanged": [
        { "target": "Target", "component": "UiProbe", "method": "TakeBool" },
        { "target": "Target", "component": "UiProbe", "method": "TakeString", "arg": "fixed" } ] } },
      { "type": "Slider", "fields": { "maxValue": 10, "onValueChanged": [
        { "target": "Target", "component": "UiProbe", "method": "TakeFloat" } ] } },
      { "type": "Dropdown", "fields": { "options": ["x", "y", "z"], "onValueChanged": [
        { "target": "Target", "component": "UiProbe", "method": "TakeInt" } ] } })");
  engine::Object* panel = Load();
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<engine::ui::Toggle>()->SetIsOn(true);
  panel->GetComponent<engine::ui::Slider>()->SetValue(4.5f);
  panel->GetComponent<engine::ui::Dropdown>()->SetValue(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:bool true", "a:string fixed", "a:float 4.500000", "a:int 2"}));
}

TEST_F(UiCallList, CallToADestroyedTargetIsSkipped) {
  // The second call goes to the probe on the panel itself, labelled "root". It comes after the
  // call to "Target", so its entry proves that the list carries on past a target that is gone.
  WritePanel(R"({ "type": "Button", "fields": { "onClick": [
      { "target": "Target", "component": "UiProbe", "method": "NoArg" },
      { "target": "", "component": "UiProbe", "method": "NoArg" } ] } },
    { "type": "UiProbe", "fields": { "label": "root" } })");
  engine::Object* panel = Load();
  ASSERT_NE(panel, nullptr);
  runtime.Destroy(&panel->transform().Find("Target")->object());
  // Stepping a frame after Destroy lets the destruction finish before the click, so the list
  // really runs with a dead target.
  runtime.Step(0.02f);
  // Capturing starts only after the destruction, so the empty log speaks for the click alone: the
  // skip must be silent, with no warning.
  engine::LogCapture log;
  panel->GetComponent<Button>()->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root:none"}));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(UiCallList, TemplateWithABadCallDoesNotLoadAndTheErrorNamesThePlace) {
  // `call` is one entry of an onClick list, spliced into the panel as it stands; `expected` is a
  // fragment that the load error must contain.
  struct Case {
    const char* call;
    const char* expected;
  };
  // The first six cases are well formed but point at something that is missing or of the wrong
  // kind: object, component, method, argument, template. The rest are malformed: an array as
  // argument, 3000000000, which is above the 32-bit maximum of 2147483647, a misspelt key, a
  // required key left out, and an entry that is a string instead of an object.
  const std::vector<Case> cases = {
      {R"({ "target": "Nowhere", "method": "NoArg" })", "no object at path 'Nowhere'"},
      {R"({ "target": "Target", "component": "NoSuchThing", "method": "NoArg" })", "unknown component 'NoSuchThing'"},
      {R"({ "target": "Target", "component": "UiProbe", "method": "Missing" })", "has no method 'Missing'"},
      {R"({ "target": "Target", "component": "UiProbe", "method": "TakeInt", "arg": "seven" })", "does not fit"},
      {R"({ "target": "Target", "component": "UiProbe", "method": "TakeTemplate", "arg": { "template": "UI/None" } })",
       "UI/None"},
      {R"({ "target": "Target", "component": "UiProbe", "method": "TakeObject", "arg": { "object": "Gone" } })",
       "no object at path 'Gone'"},
      {R"({ "target": "Target", "method": "NoArg", "arg": [1] })", "expected an int"},
      {R"({ "target": "Target", "method": "NoArg", "arg": 3000000000 })", "out of range"},
      {R"({ "target": "Target", "methd": "NoArg" })", "unknown key 'methd'"},
      {R"({ "target": "Target" })", "expected \"method\""},
      {R"({ "method": "NoArg" })", "expected \"target\""},
      {R"("Target.NoArg")", "expected { \"target\""},
  };
  for (const Case& c : cases) {
    WritePanel(std::string(R"({ "type": "Button", "fields": { "onClick": [ )") + c.call + " ] } }");
    std::string error;
    EXPECT_EQ(engine::Assets::LoadTemplate("UI/Panel", error), nullptr) << c.call;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.call << "\n got: " << error;
    EXPECT_NE(error.find("Panel.json"), std::string::npos) << error;
    EXPECT_NE(error.find("(Button).onClick"), std::string::npos) << "the place is named: " << error;
    // Each case rewrites the same file under the same template name, so the cache is emptied to
    // make the next load read the new contents.
    engine::Assets::ClearCache();
  }
}

TEST_F(UiCallList, TargetWithoutTheMethodIsALoadErrorAtInstantiation) {
  // The validator sees only the file, so a call without a component is checked against the
  // components of the built instance.
  WritePanel(R"({ "type": "Button", "fields": { "onClick": [ { "target": "Extra", "method": "NoArg" } ] } })");
  // Must be in place before Load, because the error is logged while the instance is being built
  // and not returned through the error string.
  engine::LogCapture log;
  engine::Object* panel = Load();
  // Unlike an error found by the validator, this one does not stop the panel from being built; it
  // is only logged, once, with the index of the call.
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "object 'Extra' has no component with a method 'NoArg'"), 1u);
  EXPECT_EQ(log.Count("(Button).onClick[0].target"), 1u);
}

TEST_F(UiCallList, ListenerWithADestroyedOwnerStopsRunning) {
  Button* button = runtime.CreateObject("b")->AddComponent<Button>();
  auto* owner = runtime.CreateObject("owner")->AddComponent<UiProbe>();
  int calls = 0;
  // Passing the owner ties the listener's life to that component. The first click counts 1; after
  // the owner is destroyed the second click must add nothing, although the button itself is still
  // alive.
  button->onClick.AddListener(*owner, [&] { ++calls; });
  button->Click();
  runtime.Destroy(&owner->object());
  runtime.Step(0.02f);
  button->Click();
  EXPECT_EQ(calls, 1);
}

TEST_F(UiCallList, ListAddedFromCodeCallsByName) {
  Button* button = runtime.CreateObject("b")->AddComponent<Button>();
  engine::Object* target = runtime.CreateObject("t");
  target->AddComponent<UiProbe>()->label = "code";
  // Adds to the same list that content fills, with the target given as an object instead of a
  // path. The first call names the component and its own argument, 5; the second leaves both out,
  // so it is matched by method name alone.
  button->onClick.calls().Add(*target, "TakeInt", "UiProbe", engine::MethodArg{5});
  button->onClick.calls().Add(*target, "NoArg");
  button->Click();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"code:int 5", "code:none"}));
}

}  // namespace
