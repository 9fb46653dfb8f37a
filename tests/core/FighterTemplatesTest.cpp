// The twelve fighter templates and their state machines: each template creates a fighter of its
// element with every component the battle relies on, the drivers the battle switches on left
// off, humanoid bones and a drawable shape; each element's machine carries every parameter and
// state the drivers use, and every animation event reaches a method the fighter has.
#include <gtest/gtest.h>

#include <set>

#include "core/AnimationMovement.h"
#include "core/AnimatorStatesManager.h"
#include "core/CharacterMovementAnimation.h"
#include "core/ColliderController.h"
#include "core/Description.h"
#include "core/DesktopInputs.h"
#include "core/LookAt.h"
#include "core/MobileInputs.h"
#include "cpu/AI.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/effects/Renderer.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace vantor {
namespace {

// Instantiates the fighter templates and loads the state machines from content, then compares what
// they hold with what the battle code looks up by name. The table of fighters drives the template
// test and the event test, while the machine check goes through the elements that Description
// lists. AnimatorStatesManager::CheckStateMachine does the name comparison. Two small machines
// written as JSON test that check itself, once called directly and once through the log lines the
// hub writes when it is created.
struct Fighter {
  const char* name;
  const char* element;
};
// The name gives the template path and the clone's name, the element gives the machine: Sora is
// loaded from "VantorPrefabs/Sora", becomes "Sora(Clone)" and uses "Fighter/Air". Fighters of one
// element share a machine, as Sora and Aura do. A fighter missing from this table is not covered
// by the tests that loop over it.
const std::vector<Fighter> kFighters = {
    {"Sora", "Air"},    {"Vinea", "Water"}, {"Diana", "Earth"}, {"Amon", "Fire"},
    {"Aura", "Air"},    {"Eliot", "Water"}, {"Ren", "Earth"},   {"Rina", "Fire"},
    {"Dante", "Light"}, {"Agata", "Light"}, {"Raven", "Shadow"}, {"Maya", "Leaf"},
};

TEST(FighterTemplates, EachCreatesAFighterOfItsElementReadyForTheBattle) {
  engine::Runtime runtime;
  // Opened before the first template is loaded, so messages from loading, creation and the first
  // frames all end up in it for the check at the end.
  engine::LogCapture log;
  std::set<std::string> colours;
  for (const Fighter& f : kFighters) {
    SCOPED_TRACE(f.name);
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(std::string("VantorPrefabs/") + f.name, error);
    ASSERT_NE(t, nullptr) << error;
    engine::Object* fighter = engine::Instantiate(t);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->name, std::string(f.name) + "(Clone)");

    auto* description = fighter->GetComponent<Description>();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->Type, "Char");
    EXPECT_EQ(description->element, f.element);

    auto* anim = fighter->GetComponent<engine::StateMachine>();
    ASSERT_TRUE(anim && anim->asset);
    EXPECT_EQ(anim->asset->name(), std::string("Fighter/") + f.element);
    auto* hub = fighter->GetComponent<AnimatorStatesManager>();
    ASSERT_NE(hub, nullptr);
    // The hub keeps its own reference to a machine, which must be the one on this same fighter.
    EXPECT_EQ(hub->anim.get(), anim);

    EXPECT_NE(fighter->GetComponent<engine::Body>(), nullptr);
    // Two volumes with different jobs: the trigger box reports contacts without pushing anything,
    // while the solid capsule takes part in collisions.
    auto* hurtBox = fighter->GetComponent<engine::BoxVolume>();
    ASSERT_NE(hurtBox, nullptr);
    EXPECT_TRUE(hurtBox->isTrigger);
    auto* stand = fighter->GetComponent<engine::CapsuleVolume>();
    ASSERT_NE(stand, nullptr);
    EXPECT_FALSE(stand->isTrigger);

    // Enabled from the start: the hub, drift, facing, hurt-box control and the walk blend.
    for (engine::Component* c : std::vector<engine::Component*>{
             hub, fighter->GetComponent<AnimationMovement>(), fighter->GetComponent<LookAt>(),
             fighter->GetComponent<ColliderController>(), fighter->GetComponent<CharacterMovementAnimation>()}) {
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->enabled()) << c->className();
    }
    // Switched on by the battle: touch input at "GO!", the keyboard driver and the CPU opponent.
    for (engine::Component* c : std::vector<engine::Component*>{
             fighter->GetComponent<MobileInputs>(), fighter->GetComponent<DesktopInputs>(), fighter->GetComponent<AI>()}) {
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(c->enabled()) << c->className();
    }

    // Bones are looked up by name, so a renamed or missing one shows up here as null.
    for (const char* bone : {"LeftHand", "RightHand", "Head", "Hips", "Chest", "LeftFoot", "RightFoot"})
      EXPECT_NE(anim->GetBoneTransform(bone), nullptr) << bone;
    engine::Transform* left = anim->GetBoneTransform("LeftHand");
    engine::Transform* right = anim->GetBoneTransform("RightHand");
    ASSERT_TRUE(left && right);
    // Compares world positions of the fighter as instantiated, without turning it first: in that
    // pose the left hand lies on the lower x side.
    EXPECT_LT(left->position().x, right->position().x);

    auto* renderer = fighter->GetComponent<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->shape, engine::PrimitiveShape::Capsule);
    // The set drops duplicates, so a shared colour leaves it smaller than the table. The commas
    // keep the three channels apart in the key.
    colours.insert(std::to_string(renderer->color.r) + "," + std::to_string(renderer->color.g) + "," +
                   std::to_string(renderer->color.b));
  }
  EXPECT_EQ(colours.size(), kFighters.size()) << "two fighters share a colour";
  // All twelve fighters are still alive here, so their first frames run together and anything they
  // log while starting up is captured as well.
  runtime.StepFrames(3, 1.f / 60.f);
  // Anything above or beside Info fails the test. ADD_FAILURE does not stop the loop, so one run
  // shows every such message.
  for (const auto& e : log.entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

TEST(FighterStateMachines, EachElementCarriesTheNamesTheDriversUse) {
  for (std::string_view element : Description::kElements) {
    SCOPED_TRACE(element);
    std::string error;
    auto asset = engine::StateMachineAsset::Load("Fighter/" + std::string(element), error);
    ASSERT_NE(asset, nullptr) << error;
    // Each problem becomes a failure of its own, so a single run lists all the names an element's
    // machine lacks.
    for (const std::string& problem : AnimatorStatesManager::CheckStateMachine(*asset)) ADD_FAILURE() << problem;
    // The entry is an index into the states of layer 0. It has to point at Movement, the state in
    // which a newly spawned fighter is expected to stand.
    EXPECT_EQ(asset->layers()[0].states[static_cast<size_t>(asset->layers()[0].entry)].name, "Movement");
  }
}

TEST(FighterStateMachines, EveryAnimationEventReachesAMethodOfTheFighter) {
  engine::Runtime runtime;
  for (const Fighter& f : kFighters) {
    SCOPED_TRACE(f.name);
    engine::Object* fighter = engine::Instantiate(engine::Assets::LoadTemplate(std::string("VantorPrefabs/") + f.name));
    ASSERT_NE(fighter, nullptr);
    const auto& asset = fighter->GetComponent<engine::StateMachine>()->asset;
    for (const engine::LayerDef& layer : asset->layers())
      for (const engine::StateDef& state : layer.states)
        for (const engine::EventDef& e : state.events) {
          bool handled = false;
          // One component with the method is enough, whichever it is. Only components on the
          // fighter's own object are searched, so a method on a child object does not count.
          for (const auto& c : fighter->components()) handled = handled || c->HasMethod(e.method);
          EXPECT_TRUE(handled) << state.name << ": " << e.method;
        }
  }
}

// The load check names each kind of problem a fighter machine can have.
TEST(FighterStateMachines, TheLoadCheckNamesMissingAndMistypedNames) {
  // Each entry has a purpose: "Attack" has the wrong type, "Jump" is right, and "hit1" stands on
  // both layers. The other names the check asks for are simply absent.
  nlohmann::json root = nlohmann::json::parse(R"({
    "parameters": [ { "name": "Attack", "type": "trigger" }, { "name": "Jump", "type": "bool" } ],
    "layers": [
      { "name": "Base", "states": [ { "name": "Movement", "length": 1 }, { "name": "hit1", "length": 1 } ] },
      { "name": "Upper", "states": [ { "name": "hit1", "length": 1 } ] }
    ] })");
  std::string error;
  auto asset = engine::StateMachineAsset::Parse(root, "broken.json", "broken", error);
  // Parsing must succeed despite the gaps, because it is the check that reports them and not the
  // parser.
  ASSERT_NE(asset, nullptr) << error;
  std::vector<std::string> problems = AnimatorStatesManager::CheckStateMachine(*asset);
  // Compares whole messages, so a change to their wording in the check has to be made here too.
  auto has = [&](const std::string& text) {
    for (const std::string& p : problems)
      if (p == text) return true;
    return false;
  };
  EXPECT_TRUE(has("parameter 'Attack' is trigger, expected bool"));
  EXPECT_TRUE(has("missing parameter 'Horizontal' (float)"));
  EXPECT_FALSE(has("missing parameter 'Jump' (bool)"));
  EXPECT_TRUE(has("layer 0 has no state 'Fall 3'"));
  EXPECT_FALSE(has("layer 0 has no state 'hit1'"));
  // A name shared by two layers is reported once, which is the final + 1 in the count below.
  EXPECT_TRUE(has("state name 'hit1' is used on more than one layer"));
  // Every parameter but "Jump" is missing or mistyped, every state but two is missing.
  EXPECT_EQ(problems.size(), (AnimatorStatesManager::kParameters.size() - 1) +
                                 (AnimatorStatesManager::kStates.size() - 2) + 1);
}

TEST(FighterStateMachines, TheHubLogsTheProblemsOfItsMachineWhenCreated) {
  engine::Runtime runtime;
  // Has to be open before the hub is added, since the hub writes its messages while it is being
  // created.
  engine::LogCapture log;
  nlohmann::json root = nlohmann::json::parse(R"({
    "parameters": [ { "name": "Attack", "type": "bool" } ],
    "layers": [ { "states": [ { "name": "Movement", "length": 1 } ] } ] })");
  std::string error;
  auto asset = engine::StateMachineAsset::Parse(root, "hub-check.json", "HubCheck", error);
  ASSERT_NE(asset, nullptr) << error;
  engine::Object* fighter = runtime.CreateObject("Fighter");
  // The asset is assigned before the hub is added because the hub checks its machine on creation.
  // In the other order it would find no asset to look at.
  fighter->AddComponent<engine::StateMachine>()->asset = asset;
  fighter->AddComponent<AnimatorStatesManager>();
  // No frame has been stepped yet, so the check must have run inside AddComponent. The message
  // uses the asset name "HubCheck", not the file name given to Parse.
  EXPECT_TRUE(log.Contains("Fighter state machine HubCheck: missing parameter 'Jump' (bool)"));
  EXPECT_TRUE(log.Contains("Fighter state machine HubCheck: layer 0 has no state 'Block'"));
}

}  // namespace
}  // namespace vantor
