#pragma once
// The host's countdown on the friend-battle connection screen: a number of whole seconds left and
// a ring that empties. When less than one second is left the text reads "Time!" and
// `onCounterDone` is raised, once; the ring empties a second later. It runs in game time.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace vantor {

class CounterUI : public engine::Component {
 public:
  using CounterDone = engine::Event<>;

  CounterDone onCounterDone;
  engine::Ref<engine::ui::Image> radialImage;
  engine::Ref<engine::ui::Text> timeText;
  float duration = 0.f;  // seconds, set per object in the scene
  float elpasedTime = 0.f;

  bool done() const { return done_; }

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Routine Ring();
  bool done_ = false;
};

}  // namespace vantor
