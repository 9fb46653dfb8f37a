// The flip-book picture: one picture per step, wrapping round; stopping and restarting goes on
// from the next picture; deactivating its object stops it; an empty list ends the loop.
#include "frontend/SpriteUIAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace vantor {
namespace {

class BootSprite : public ::testing::Test {
 protected:
  void SetUp() override {
    holder = runtime.CreateObject("Tutorial");
    image = holder->AddComponent<engine::ui::Image>();
    holder->SetActive(false);
    anim = holder->AddComponent<SpriteUIAnimation>();
    anim->m_Image = image;
    anim->m_SpriteArray = {"T/a", "T/b", "T/c"};
    anim->m_Speed = 0.09f;  // six frames of 1/60 s pass it, five do not
    anim->playOnEnable = true;
  }
  // Steps `n` picture periods of 6 frames each.
  void Periods(int n) { runtime.StepFrames(6 * n, 1.f / 60.f); }

  engine::Runtime runtime;
  engine::Object* holder = nullptr;
  engine::ui::Image* image = nullptr;
  SpriteUIAnimation* anim = nullptr;
};

TEST_F(BootSprite, PlaysWhileItsObjectIsActiveAndGoesOnWhereItStopped) {
  struct Step {
    const char* action;
    std::function<void()> run;
    std::string sprite;
  };
  const std::vector<Step> steps = {
      {"inactive: nothing", [&] { Periods(2); }, ""},
      {"activated: first picture after one period", [&] { holder->SetActive(true); Periods(1); }, "T/a"},
      {"two more", [&] { Periods(2); }, "T/c"},
      {"wraps round", [&] { Periods(1); }, "T/a"},
      {"deactivated: stays", [&] { holder->SetActive(false); Periods(3); }, "T/a"},
      {"reactivated: the next picture", [&] { holder->SetActive(true); Periods(1); }, "T/b"},
      {"stopped by call", [&] { anim->Func_StopUIAnim(); Periods(2); }, "T/b"},
      {"played by call", [&] { anim->Func_PlayUIAnim(); Periods(1); }, "T/c"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    s.run();
    EXPECT_EQ(image->sprite(), s.sprite);
  }
  EXPECT_TRUE(anim->m_CorotineAnim.running());
  holder->SetActive(false);
  EXPECT_TRUE(anim->IsDone);
  EXPECT_FALSE(anim->m_CorotineAnim.running());
}

TEST_F(BootSprite, AnEmptyListShowsNothingAndEndsTheLoop) {
  anim->m_SpriteArray.clear();
  holder->SetActive(true);
  Periods(3);
  EXPECT_EQ(image->sprite(), "");
  EXPECT_FALSE(anim->m_CorotineAnim.running());
}

}  // namespace
}  // namespace vantor
