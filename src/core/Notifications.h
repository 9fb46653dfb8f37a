#pragma once
// The app-wide notice bar and modal popup. Any screen tells the player something through
// Notifications::i: Log shows a notice in a bar coloured by its type for some seconds; OpenPopup
// shows a message with an OK button, OpenQuestionPopup one with Yes and No and a callback for Yes.
//
// The bar is driven by its animation's triggers "On" (show) and "Off" (hide). The popup has no
// state flag: it is open at scale 1 and closed at scale 0, and opens and closes by scale tweens of
// the tween service (the latest tween wins, so a popup closed right after opening ends closed).
// Everything runs in game time: while the time scale is 0 a notice does not hide and a popup does
// not finish scaling.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class Notifications : public engine::Component {
 public:
  using YesCallback = std::function<void()>;

  static engine::InstanceHandle<Notifications> i;

  // Kept until the next question popup replaces them (the No callback may be empty).
  YesCallback yesCallback;
  YesCallback noCallback;

  // Scene references.
  engine::Ref<engine::StateMachine> barAnim;
  engine::Ref<engine::ui::Text> barText;
  engine::Ref<engine::ui::Image> barBG;
  engine::Ref<engine::Object> popup;
  engine::Ref<engine::ui::Text> popupText;
  engine::Ref<engine::Object> okBtn;
  engine::Ref<engine::Object> yesBtn;
  engine::Ref<engine::Object> noBtn;

  static constexpr float kOpenSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.25f;

  // The bar colour of a notice type, matched exactly; nothing for a type outside the table.
  static std::optional<engine::Color> TypeColor(std::string_view type);

  // Shows `notification` for `time` seconds of game time in the colour of `type` (any other type
  // keeps the bar's colour); a later Log replaces the text and restarts the delay.
  void Log(std::string notification, float time, std::string type);
  // Hides the bar at once.
  void Remove();
  void SetColor(std::string_view type);

  void OpenPopup(std::string text);
  void OpenQuestionPopup(std::string text, YesCallback callback, YesCallback onNo = {});
  // The Yes and No buttons: run the answer's stored callback (one answer per question popup),
  // then close the popup, unless the callback opened a popup of its own.
  void Yes();
  void No();
  // The OK button.
  void ClosePopup();

  void OnCreated() override;

 private:
  void Answer(const YesCallback& callback);
  void ScalePopup(float from, float to, float seconds);
  static void SetActive(const engine::Ref<engine::Object>& object, bool active);

  // Counts popup openings, so that Yes can tell whether its callback opened one.
  unsigned popupOpenings_ = 0;
  // Set by Yes, cleared by the next question popup: a second tap on Yes while the popup is
  // closing does not run the callback again.
  bool answered_ = false;
};

}  // namespace vantor
