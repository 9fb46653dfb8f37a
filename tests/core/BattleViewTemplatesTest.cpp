// The battle's HUD and camera rig templates: both create their objects without a complaint in the
// log, register their services, and hold what the battle code and the scene rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/CameraManager.h"
#include "core/BattleSettings.h"
#include "core/SideCameraPlayer.h"
#include "core/StatsController.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/effects/Camera.h"
#include "engine/effects/CameraShakeEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {
namespace {

// Creates the HUD and the camera rig from their templates, each on its own runtime, and checks the
// parts other code looks up by handle, child name or tag. Each test creates the template, runs one
// frame so that the components can start, and then requires a quiet log before looking further.
// The rig test goes on to use the side shots and the view button, which write to the stored
// settings and move the camera.
class BattleViewTemplates : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  // The objects go first, while the settings they used are still there. The store is then replaced
  // so that a "Cam" written by the view button does not reach the next test.
  void TearDown() override {
    runtime.DestroyAllImmediately();
    engine::Settings::OpenInMemory();
  }
  // A failed load is recorded with its error text and returns null instead of ending the test, so
  // callers have to assert the result before using it.
  engine::Object* Create(const char* path) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(path, error);
    EXPECT_NE(t, nullptr) << error;
    return t ? engine::Instantiate(t) : nullptr;
  }
  void ExpectQuietLog() {
    for (const auto& e : log.entries())
      if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
  }

  // Declared before the runtime, so it is created first and destroyed last and still captures what
  // the runtime logs while it shuts down.
  engine::LogCapture log;
  engine::Runtime runtime;
};

TEST_F(BattleViewTemplates, TheHudHoldsBothSidesAndTheSpecialControls) {
  engine::Object* root = Create("Battle/HUD");
  ASSERT_NE(root, nullptr);
  runtime.Step(1.f / 60.f);
  ExpectQuietLog();
  StatsController* hud = StatsController::i.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(&hud->object(), root);

  for (bool opponent : {false, true}) {
    SCOPED_TRACE(opponent ? "opponent side" : "own side");
    // A multiset keeps duplicates. With a plain set, a fourth crystal that reused the name "1"
    // would go unnoticed.
    std::multiset<std::string> names;
    for (engine::ui::Image* c : hud->Crystals(opponent)) {
      names.insert(c->object().name);
      EXPECT_TRUE(c->object().CompareTag(StatsController::kLiveTag));
      EXPECT_EQ(c->color, StatsController::kLiveColor);
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"1", "2", "3"}));
    EXPECT_EQ(hud->GetPlayerLifeCrystals(opponent), 3);
    engine::Object* bar = hud->ShieldBarOf(opponent).get();
    ASSERT_NE(bar, nullptr);
    // A full shield is drawn as an x scale equal to shieldbarMax, which is checked to be 5 further
    // down.
    EXPECT_EQ(bar->transform().localScale().x, hud->shieldbarMax);
    EXPECT_NE(bar->GetComponent<engine::ui::Image>(), nullptr);
    // The broken shield icon has to exist from the start and is hidden by an alpha of 0.
    EXPECT_EQ((opponent ? hud->iconBop : hud->iconB)->color.a, 0.f);  // no broken shield yet
    EXPECT_NE((opponent ? hud->iconAop : hud->iconA).get(), nullptr);
    EXPECT_NE((opponent ? hud->healFxP2 : hud->healFxP1).get(), nullptr);
    // The healing effect is only required to be present and silent; one that played on creation
    // would show a heal nobody received.
    EXPECT_FALSE((opponent ? hud->healFxP2 : hud->healFxP1)->isPlaying());
    EXPECT_NE((opponent ? hud->healthbarOp : hud->healthbar).get(), nullptr);
  }
  EXPECT_EQ(hud->shieldbarMax, 5.f);
  EXPECT_EQ(hud->player1Name->text, "Player");
  EXPECT_EQ(hud->player2Name->text, "CPU");

  // The special meter's placeholder and the special button, hidden until the battle shows it.
  engine::Transform* meter = root->transform().Find("SpecialMeter");
  ASSERT_NE(meter, nullptr);
  EXPECT_NE(meter->object().GetComponent<engine::AudioSource>(), nullptr);
  ASSERT_NE(meter->Find("Letter"), nullptr);
  EXPECT_EQ(meter->Find("Letter")->object().GetComponent<engine::ui::Text>()->text, "X");
  ASSERT_NE(meter->Find("Charge"), nullptr);
  EXPECT_EQ(meter->Find("Charge")->object().GetComponent<engine::ui::Image>()->fillAmount(), 0.f);
  EXPECT_NE(meter->Find("Circle"), nullptr);
  engine::Transform* special = root->transform().Find("SpecialButton");
  ASSERT_NE(special, nullptr);
  // The button is inactive but still has to be reachable by name.
  EXPECT_FALSE(special->object().activeSelf());
  EXPECT_NE(special->object().GetComponent<engine::ui::Button>(), nullptr);
  for (const char* part : {"Outline", "Fill", "Text"}) EXPECT_NE(special->Find(part), nullptr) << part;
}

TEST_F(BattleViewTemplates, TheCameraRigHoldsTheTaggedShotsTheCameraAndTheViewButton) {
  engine::Object* root = Create("Battle/CameraRig");
  ASSERT_NE(root, nullptr);
  runtime.Step(1.f / 60.f);
  ExpectQuietLog();
  CameraManager* manager = CameraManager::cameraM.get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(&manager->object(), root);
  EXPECT_GT(manager->transitionDuration, 0.f);

  for (const char* tag :
       {SideCameraPlayer::kOriginalTag, SideCameraPlayer::kLeftTag, SideCameraPlayer::kRightTag}) {
    bool found = false;
    // Only direct children of the rig count. A shot nested deeper would not satisfy this check.
    for (engine::Transform* child : root->transform().children()) found |= child->object().CompareTag(tag);
    EXPECT_TRUE(found) << tag;
  }
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The camera hangs directly below the root, so moving the rig carries it along while the side
  // shots move the camera itself.
  EXPECT_EQ(camera->object().transform().parent(), &root->transform());
  EXPECT_TRUE(camera->object().CompareTag(engine::Camera::kMainTag));
  auto* shake = camera->GetComponent<engine::CameraShakeEffect>();
  ASSERT_NE(shake, nullptr);
  auto* side = camera->GetComponent<SideCameraPlayer>();
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->currentView.get(), nullptr);
  EXPECT_TRUE(side->currentView->CompareTag(SideCameraPlayer::kOriginalTag));
  // The side shots switch the shake off and back on.
  side->GoToLeft();
  EXPECT_FALSE(shake->enabled());
  // StopGo takes effect within the call, so no frame is stepped before the shake is checked.
  side->StopGo();
  EXPECT_TRUE(shake->enabled());

  // The view button flips "Cam" and moves to the matching stage view.
  engine::Transform* button = root->transform().Find("ViewControls/SwitchView");
  ASSERT_NE(button, nullptr);
  button->object().GetComponent<engine::ui::Button>()->Click();
  // Nothing was stored before, which counts as the close view 0, so one click stores 1. The
  // default of -1 makes a missing key fail instead of passing for a real value.
  EXPECT_EQ(engine::Settings::GetInt(BattleSettings::kCam, -1), 1);
  // The extra 0.1 s makes sure that the move has landed whatever duration the template sets.
  runtime.StepSeconds(manager->transitionDuration + 0.1f);
  EXPECT_EQ(root->transform().localPosition(), manager->SceneCameraPosFar);
  ExpectQuietLog();
}

}  // namespace
}  // namespace vantor
