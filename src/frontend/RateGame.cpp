/*
 * Runs the rate popup: each of its three answers stores the battle counter and then closes it.
 * Opening and closing both go through ScaleTo, which tweens the object's scale or, without a tween
 * manager, sets it directly.
 */
#include "frontend/RateGame.h"

#include "core/LerpManager.h"
#include "engine/app/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SharingManager.h"

namespace vantor {

void RateGame::OnFirstFrame() { OpenRatePopup(); }

void RateGame::ScaleTo(float from, float to) {
  const engine::Vector3 start = engine::Vector3::one() * from;
  const engine::Vector3 target = engine::Vector3::one() * to;
  // Tweens run in game time: while the battle is paused the popup opens (or closes) at once.
  LerpManager* tweens = LerpManager::i.get();
  if (tweens && engine::Time::timeScale() > 0.f)
    tweens->LerpScale(&object(), start, target, kTweenSeconds, LerpEasing::EasyInOut, 0.f);
  else
    transform().SetLocalScale(target);
}

void RateGame::OpenRatePopup() {
  object().SetActive(true);
  ScaleTo(0.f, 1.f);
}

// The object stays active at scale 0; closing does not deactivate it.
void RateGame::CloseRatePopup() { ScaleTo(1.f, 0.f); }

void RateGame::RateItNow() {
  engine::Application::OpenURL(OutsideLinks::StorePage());
  // Stored as soon as the page is requested, whether or not a rating follows.
  engine::Settings::SetInt(kSettingKey, kNever);
  CloseRatePopup();
}

void RateGame::NoRate() {
  engine::Settings::SetInt(kSettingKey, kNever);
  CloseRatePopup();
}

void RateGame::RemindLater() {
  // Counting restarts at 0, so ShouldAsk refuses at 5 and agrees again at 6.
  engine::Settings::SetInt(kSettingKey, 0);
  CloseRatePopup();
}

ENGINE_REFLECT(RateGame) {
  Method("OpenRatePopup", &RateGame::OpenRatePopup);
  Method("CloseRatePopup", &RateGame::CloseRatePopup);
  Method("RateItNow", &RateGame::RateItNow);
  Method("NoRate", &RateGame::NoRate);
  Method("RemindLater", &RateGame::RemindLater);
}

}  // namespace vantor
