#pragma once
// The rate-the-game popup. The stored "RateGame" counts battles finished since the app was
// installed or the player last chose "Remind Me Later"; 100 means never ask again. The battle's
// menus offer the popup instead of a restart once the counter is at least kAsk and not kNever.
//
// The popup opens by scaling its object from 0 to 1 in 0.5 s (ease in-out), on its first frame
// and on every OpenRatePopup, and closes by scaling back to 0. The latest tween wins, so a popup
// reopened while it closes ends open at full size.
#include "engine/core/Component.h"

namespace vantor {

class RateGame : public engine::Component {
 public:
  static constexpr const char* kSettingKey = "RateGame";
  static constexpr int kAsk = 6;
  static constexpr int kNever = 100;
  static constexpr float kTweenSeconds = 0.5f;

  // The popup replaces the play-again restart for this counter value.
  static bool ShouldAsk(int counter) { return counter >= kAsk && counter != kNever; }

  void OpenRatePopup();
  void CloseRatePopup();
  // Opens the game's store page, never asks again, closes.
  void RateItNow();
  // Never asks again, closes.
  void NoRate();
  // Asks again after kAsk more battles, closes.
  void RemindLater();

  void OnFirstFrame() override;

 private:
  void ScaleTo(float from, float to);
};

}  // namespace vantor
