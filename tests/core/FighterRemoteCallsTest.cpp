// The fighter's handlers that other clients call by name with several arguments: each is reached
// through the remote dispatch with exactly its argument kinds and does its work; a call with
// other kinds or counts reaches nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attacks/CameraShake.h"
#include "core/DesktopInputs.h"
#include "core/FighterFixture.h"
#include "core/StatsController.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "services/mp/RemoteDispatch.h"

namespace vantor::testing {
namespace {

using services::mp::Value;

// Sends calls by method name through the remote dispatch to a spawned fighter and reads the effect
// on the fighter, the HUD icon and the camera shake. The HUD and camera are never handed to the
// fighter; its handlers find them. One test covers matching calls, the other refused ones.
class FighterRemoteCalls : public FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    fighter = Spawn("Sora", {0.f, 0.f, 0.f}, true);
    ASSERT_TRUE(fighter);
    hud = runtime.CreateObject("HUD")->AddComponent<StatsController>();
    hud->iconAop = runtime.CreateObject("IconA")->AddComponent<engine::ui::Image>();
    shake = runtime.CreateObject("Camera")->AddComponent<CameraShake>();
    // Local input would otherwise write the same stick values and hide what the call did.
    fighter->GetComponent<DesktopInputs>()->SetEnabled(false);  // only the remote call drives it
    StepFrames(1);
  }
  // Returns how many handlers the call reached: 1 for a match, 0 when it is dropped.
  int Dispatch(const std::string& method, const std::vector<Value>& args) {
    return services::mp::DispatchRemote(*fighter, method, args);
  }
  engine::Object* fighter = nullptr;
  StatsController* hud = nullptr;
  CameraShake* shake = nullptr;
  engine::LogCapture log;
};

TEST_F(FighterRemoteCalls, EachHandlerIsReachedWithItsOwnArgumentsAndDoesItsWork) {
  const engine::Color before = hud->iconAop->color;
  EXPECT_EQ(Dispatch("OnlineChangeColorIcon", {int32_t{1}, std::string("A")}), 1);
  EXPECT_NE(hud->iconAop->color, before) << "the opponent's attack-set icon shows the alternative set";

  EXPECT_EQ(Dispatch("ShakeCameraOnline", {0.5f, 4.f, 0.1f, 0.6f}), 1);
  EXPECT_TRUE(shake->Shaking);

  const engine::Vector3 start = fighter->transform().position();
  // The first two values are the stick and the fourth is jump, a flag sent as a float. No frame is
  // stepped, so the walk happens within the call.
  EXPECT_EQ(Dispatch("Actions", {1.f, 0.f, 0.f, 1.f, 0.f}), 1);
  engine::StateMachine& anim = Anim(fighter);
  EXPECT_FLOAT_EQ(anim.GetFloat("Horizontal"), 1.f);
  EXPECT_TRUE(anim.GetBool("Jump"));
  EXPECT_GT(fighter->transform().position().x, start.x) << "it walks to its right";

  // 50 is cut to 1 and -9 to -1. Horizontal was already 1, so Vertical is what shows that this
  // call took effect.
  EXPECT_EQ(Dispatch("Actions", {50.f, -9.f, 0.f, 0.f, 0.f}), 1);
  EXPECT_FLOAT_EQ(anim.GetFloat("Horizontal"), 1.f) << "a remote stick stays within its range";
  EXPECT_FLOAT_EQ(anim.GetFloat("Vertical"), -1.f);
}

TEST_F(FighterRemoteCalls, OtherKindsOrCountsReachNothing) {
  struct Case {
    const char* method;
    std::vector<Value> args;
  };
  // Covers swapped order, a missing argument, and an integer or bool where a float belongs: kinds
  // are matched exactly, with no conversion.
  const std::vector<Case> cases = {
      {"OnlineChangeColorIcon", {std::string("A"), int32_t{1}}},
      {"OnlineChangeColorIcon", {int32_t{1}}},
      {"ShakeCameraOnline", {0.5f, 4.f, 0.1f}},
      {"ShakeCameraOnline", {int32_t{1}, 4.f, 0.1f, 0.6f}},
      {"Actions", {1.f, 0.f, 0.f, 1.f}},
      {"Actions", {1.f, 0.f, 0.f, 1.f, true}},
  };
  const engine::Color icon = hud->iconAop->color;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " with " + std::to_string(c.args.size()) + " arguments");
    EXPECT_EQ(Dispatch(c.method, c.args), 0);
  }
  EXPECT_EQ(hud->iconAop->color, icon);
  EXPECT_FALSE(shake->Shaking);
  EXPECT_FLOAT_EQ(Anim(fighter).GetFloat("Horizontal"), 0.f);
  // One warning per refused call, six here, so a drop leaves a trace in the log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "dropped"), cases.size());
}

}  // namespace
}  // namespace vantor::testing
