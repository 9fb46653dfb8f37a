/*
 * Shows timed notices in a bar and messages or questions in a popup. Log fills the bar, fires its
 * animation and schedules Remove. The two open methods choose the buttons, scale the popup up and
 * set its text; Yes and No meet in Answer, which runs the stored callback and then decides whether
 * to close. The opening counter and the answered flag carry the popup's state between these calls.
 */
#include "core/Notifications.h"

#include "core/LerpManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<Notifications> Notifications::i;

void Notifications::OnCreated() {
  i.Claim(this);
}

std::optional<engine::Color> Notifications::TypeColor(std::string_view type) {
  if (type == "info") return engine::Color(0.f, 0.f, 0.f, 1.f);
  if (type == "warn") return engine::Color(0.7f, 0.5f, 0.f, 1.f);
  if (type == "alert") return engine::Color(0.5f, 0.f, 0.f, 1.f);
  if (type == "success") return engine::Color(0.f, 0.5f, 0.f, 1.f);
  return std::nullopt;
}

// Each scene reference is checked on its own, so a missing text or image does not stop the rest of
// the notice.
void Notifications::Log(std::string notification, float time, std::string type) {
  if (barAnim) {
    // Clears triggers still waiting from earlier calls, so an old "Off" cannot hide the new
    // notice.
    barAnim->ResetTrigger("On");
    barAnim->ResetTrigger("Off");
  }
  if (barText) barText->text = std::move(notification);
  SetColor(type);
  // The only delayed call of this component is the pending hide.
  CancelInvoke();
  if (barAnim) barAnim->SetTrigger("On");
  // Example: a notice logged for 3 s and another 2 s later, also for 3 s, leave one hide pending,
  // 5 s after the first.
  Invoke("Remove", time);
}

void Notifications::Remove() {
  if (!barAnim) return;
  barAnim->ResetTrigger("On");
  barAnim->SetTrigger("Off");
}

void Notifications::SetColor(std::string_view type) {
  if (!barBG) return;
  if (auto color = TypeColor(type)) barBG->color = *color;
}

void Notifications::OpenPopup(std::string text) {
  // Must count every opening, since Answer compares this number to see whether a callback opened a
  // popup.
  ++popupOpenings_;
  SetActive(okBtn, true);
  SetActive(yesBtn, false);
  SetActive(noBtn, false);
  ScalePopup(0.f, 1.f, kOpenSeconds);
  if (popupText) popupText->text = std::move(text);
}

void Notifications::OpenQuestionPopup(std::string text, YesCallback callback, YesCallback onNo) {
  ++popupOpenings_;
  // Re-arms Yes and No; without it the new question would close unanswered after an earlier one
  // was answered.
  answered_ = false;
  SetActive(okBtn, false);
  SetActive(yesBtn, true);
  SetActive(noBtn, true);
  yesCallback = std::move(callback);
  noCallback = std::move(onNo);
  ScalePopup(0.f, 1.f, kOpenSeconds);
  if (popupText) popupText->text = std::move(text);
}

void Notifications::Yes() { Answer(yesCallback); }

void Notifications::No() { Answer(noCallback); }

// Example: the count is 1 when Yes is tapped. A callback that opens a popup makes it 2, so the
// close is skipped; otherwise it is still 1 and the popup closes. A repeated tap skips the
// callback but still reaches the close. An empty callback just closes.
void Notifications::Answer(const YesCallback& stored) {
  const unsigned openingsBefore = popupOpenings_;
  if (!answered_) {
    answered_ = true;
    // A copy: the callback may open another question popup, which replaces the stored ones.
    if (YesCallback callback = stored) callback();
  }
  // A callback that opened a popup of its own keeps it open.
  if (popupOpenings_ == openingsBefore) ClosePopup();
}

void Notifications::ClosePopup() { ScalePopup(1.f, 0.f, kCloseSeconds); }

void Notifications::ScalePopup(float from, float to, float seconds) {
  if (!popup) return;
  const engine::Vector3 start = engine::Vector3::one() * from;
  const engine::Vector3 target = engine::Vector3::one() * to;
  if (LerpManager::i) {
    // Starts from the given scale, not the current one, so closing a half-open popup begins at
    // full size.
    LerpManager::i->LerpScale(popup.get(), start, target, seconds, LerpEasing::EasyOut, 0.f);
  } else {
    // Without the tween service the popup still opens and closes, only without the animation.
    engine::Log::Warning("Notifications: no tween service; the popup is scaled at once");
    popup->transform().SetLocalScale(target);
  }
}

void Notifications::SetActive(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(Notifications) {
  Field("barAnim", &Notifications::barAnim);
  Field("barText", &Notifications::barText);
  Field("barBG", &Notifications::barBG);
  Field("popup", &Notifications::popup);
  Field("popupText", &Notifications::popupText);
  Field("okBtn", &Notifications::okBtn);
  Field("yesBtn", &Notifications::yesBtn);
  Field("noBtn", &Notifications::noBtn);
  Method("Remove", &Notifications::Remove);
  Method("Yes", &Notifications::Yes);
  Method("No", &Notifications::No);
  Method("ClosePopup", &Notifications::ClosePopup);
  Method("OpenPopup", &Notifications::OpenPopup);
}
}  // namespace vantor
