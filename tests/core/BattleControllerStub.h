#pragma once
// Registers a battle controller for widgets that ask about the battle, without its start-up.
#include <optional>

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace vantor::testing {

// A registered battle controller whose battle is online (true) or offline (false), or none at all
// (nothing). Its object is inactive, so the controller creates no fighters.
inline void SetBattleController(engine::Runtime& runtime, std::optional<bool> online) {
  GameController::i.reset();
  if (!online) return;
  engine::Object* holder = runtime.CreateObject("GameController");
  holder->SetActive(false);
  auto* controller = holder->AddComponent<GameController>();
  controller->online = *online;
  GameController::i = controller;
}

}  // namespace vantor::testing
