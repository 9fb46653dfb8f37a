#pragma once
// The loading screen: loads a scene in the background behind a percentage counter, with a short
// tutorial picture before an offline battle and a VS display of both user names before an online
// battle of a signed-in player, then has the scene changer fade back in.
//
// The counter climbs toward 100 by `speed` of the remaining distance per step of 0.02 s, and the
// new scene becomes active only once it passes 99, so a fast load still shows it running up. The
// speed follows the load's progress (0.1 from 0.9 on). Steps, waits and the watch over the load
// run in real time, so a load asked while the game is paused still completes.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class SpriteUIAnimation;

class LoadingScreen : public engine::Component {
 public:
  static engine::InstanceHandle<LoadingScreen> i;

  static constexpr float kTutorialSeconds = 1.95f;
  static constexpr float kStepSeconds = 0.02f;
  static constexpr float kStartSpeed = 0.0005f;

  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::ui::Image> logo;
  engine::Ref<engine::ui::Text> progress;
  engine::Ref<engine::Object> vsText;
  engine::Ref<engine::ui::Text> hostText;
  engine::Ref<engine::ui::Text> guestText;
  engine::Ref<SpriteUIAnimation> tutorial01;

  std::shared_ptr<engine::SceneLoad> asyncOperation;
  float num = 0.f;
  float speed = kStartSpeed;
  // A scene change is under way (set by the scene changer, cleared at the end of the load).
  bool loading = false;

  void StartLoading(int scene);

  void OnCreated() override;
  void OnFrame() override;

 private:
  engine::Routine LoadScene(int scene);
  void Step();
  void ShowScreen(bool shown);
  void ShowTutorial(bool shown);

  float stepClock_ = 0.f;
};

}  // namespace vantor
