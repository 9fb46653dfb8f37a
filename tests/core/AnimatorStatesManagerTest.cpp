// The fighter's animation hub in a battle against the computer: the attack-set switch on the main
// fighter (its A button face and HUD icon) and on the opponent (only the HUD's opponent icon),
// the no-delay trigger, and states played by name for the network copy.
#include <gtest/gtest.h>

#include "core/AnimatorStatesManager.h"
#include "core/ButtonAttack.h"
#include "core/ButtonsController.h"
#include "core/FighterFixture.h"
#include "core/StatsController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {
namespace {

const engine::Color kUntouched{0.1f, 0.2f, 0.3f, 0.4f};

class AnimationHub : public testing::FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    // The on-screen A button and the HUD's two A icons.
    engine::Object* buttons = runtime.CreateObject("Buttons");
    auto* controller = buttons->AddComponent<ButtonsController>();
    engine::Object* a = runtime.CreateObject("ButtonA", &buttons->transform());
    button = a->AddComponent<ButtonAttack>();
    button->letter = "A";
    button->currentButtonCircle = a->AddComponent<engine::ui::Image>();
    button->currentButtonLetter = runtime.CreateObject("Letter", &a->transform())->AddComponent<engine::ui::Text>();
    controller->buttonAttackA = button;
    engine::Object* hud = runtime.CreateObject("HUD");
    auto* stats = hud->AddComponent<StatsController>();
    stats->iconA = runtime.CreateObject("IconA", &hud->transform())->AddComponent<engine::ui::Image>();
    stats->iconAop = runtime.CreateObject("IconAop", &hud->transform())->AddComponent<engine::ui::Image>();
    stats->iconA->color = kUntouched;
    stats->iconAop->color = kUntouched;
    StartBattle();
  }
  static AnimatorStatesManager& Hub(engine::Object* fighter) { return *fighter->GetComponent<AnimatorStatesManager>(); }
  static void SetAll(engine::StateMachine& anim, int value) {
    for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) anim.SetInteger(p, value);
  }
  engine::Color IconA() const { return StatsController::i->iconA->color; }
  engine::Color IconAop() const { return StatsController::i->iconAop->color; }
  std::string Face() const { return button->currentButtonLetter->text; }

  engine::Ref<ButtonAttack> button;
};

TEST_F(AnimationHub, ChangeAtkSwitchesAllFiveSetsAndTheMainFightersButtonAndIcon) {
  struct Case {
    const char* parameter;
    int before;  // of `parameter`; the five sets start at 0 unless it is one of them
    int after;   // on the parameter and all five sets
    const char* face;
  };
  const std::vector<Case> cases = {
      {"BasicAttack", 0, 1, "C"},  // the basic set becomes the alternative one
      {"BasicAttack", 1, 0, "A"},  // and back
      {"UpAttack", 3, 0, "A"},     // any value of 1 or more returns to the basic set
      {"LeftAttack", -2, -1, "C"}, // anything below 1 goes up by one
      {"NumSpecials", 5, 0, "A"},  // another integer names the value to switch from
  };
  engine::StateMachine& anim = Anim(Main());
  engine::Color basicIcon{}, altIcon{};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.before));
    SetAll(anim, 0);
    anim.SetInteger(c.parameter, c.before);
    Hub(Main()).ChangeAtk(c.parameter);
    EXPECT_EQ(anim.GetInteger(c.parameter), c.after);
    for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(anim.GetInteger(p), c.after) << p;
    EXPECT_EQ(Face(), c.face);
    EXPECT_FALSE(IconA() == kUntouched);
    (c.after != 0 ? altIcon : basicIcon) = IconA();
    EXPECT_TRUE(IconAop() == kUntouched) << "the opponent's icon is not the player's";
  }
  EXPECT_FALSE(basicIcon == altIcon);
}

TEST_F(AnimationHub, TheOpponentsSwitchChangesOnlyTheOpponentIcon) {
  Hub(Opponent()).ChangeAtk("BasicAttack");
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(Anim(Opponent()).GetInteger(p), 1);
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(Anim(Main()).GetInteger(p), 0);
  EXPECT_FALSE(IconAop() == kUntouched);
  EXPECT_TRUE(IconA() == kUntouched);
  EXPECT_EQ(Face(), "A") << "the player's button keeps its face";
}

TEST_F(AnimationHub, ChangeAtkNamingNoIntegerParameterChangesNothing) {
  for (const char* name : {"Sideways", "Damage", "Attack"}) {
    SCOPED_TRACE(name);
    Hub(Main()).ChangeAtk(name);
    for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) EXPECT_EQ(Anim(Main()).GetInteger(p), 0);
    EXPECT_TRUE(log.Contains(std::string("no integer parameter '") + name + "'"));
  }
  EXPECT_TRUE(IconA() == kUntouched);
  EXPECT_FALSE(Anim(Main()).GetBool("Attack"));
}

TEST_F(AnimationHub, NoDelayFiresOnlyDuringTheAwakening) {
  Hub(Main()).NoDelay();
  EXPECT_FALSE(Anim(Main()).GetBool("NoDelay"));
  Hub(Main()).awakening = true;
  Hub(Main()).NoDelay();
  EXPECT_TRUE(Anim(Main()).GetBool("NoDelay"));
}

TEST_F(AnimationHub, PlayAnimationPlaysAKnownStateFromItsStartAndDropsOthers) {
  Hub(Main()).PlayAnimation("hit2");
  EXPECT_EQ(State(Main()), "hit2");
  EXPECT_FLOAT_EQ(Anim(Main()).GetCurrentStateInfo(0).normalizedTime, 0.f);
  for (const std::string& bad : {std::string("Nope"), std::string(), std::string(5000, 'x')}) {
    log.Clear();
    Hub(Main()).PlayAnimation(bad);
    EXPECT_EQ(State(Main()), "hit2");
    EXPECT_TRUE(log.Contains("PlayAnimation on '" + Main()->name + "': no state"));
  }
}

TEST_F(AnimationHub, TheTriggerEventsReachTheStateMachine) {
  struct Case {
    void (AnimatorStatesManager::*event)();
    const char* parameter;
  };
  for (const Case& c : std::vector<Case>{{&AnimatorStatesManager::Hit, "Hit"},
                                         {&AnimatorStatesManager::Falling, "Falling"},
                                         {&AnimatorStatesManager::Block, "Block"},
                                         {&AnimatorStatesManager::Stunned, "Stunned"}}) {
    SCOPED_TRACE(c.parameter);
    Anim(Opponent()).Rebind();
    (Hub(Opponent()).*c.event)();
    EXPECT_TRUE(Anim(Opponent()).GetBool(c.parameter));
  }
}

}  // namespace
}  // namespace vantor
