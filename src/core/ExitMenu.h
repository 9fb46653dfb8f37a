#pragma once
// The in-battle menu with "play again" and "main menu". It opens and closes by scaling its object
// from 0 to 1 (and back) over 0.5 s, ease in-out, through the tween service.
#include "engine/core/Component.h"

namespace vantor {

class ExitMenu : public engine::Component {
 public:
  static constexpr float kTweenSeconds = 0.5f;
  // "RateGame" below this (or at kRateNever) restarts at once; otherwise the rating popup opens.
  static constexpr int kRateAsk = 6;
  static constexpr int kRateNever = 100;

  bool open = false;

  void OpenMenu();
  void CloseMenu();
  // Nothing in a LAN battle (it has buttons of its own).
  void PlayAgain();
  void MainMenu();
};

}  // namespace vantor
