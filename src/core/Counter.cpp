/*
 * Runs the opening countdown one animation event at a time. A call of subtractValue shows the
 * present number, lowers it and lets ChangeCamera choose the shot for the lowered number; at 0 it
 * also releases input and raises onCounterFinish. Starting from 3, the calls see 3, 2, 1 and 0,
 * and the fifth removes the object.
 */
#include "core/Counter.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/CameraManager.h"
#include "core/GameController.h"
#include "core/InputReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void Counter::OnCreated() {
  engine::Transform* first = transform().GetChild(0);
  engine::Transform* label = first ? first->GetChild(0) : nullptr;
  text = label ? label->object().GetComponent<engine::ui::Text>() : nullptr;
  if (!text) engine::Log::Warning("Counter '" + name() + "': no text on the first child of its first child");
}

std::string Counter::ValueText(float v) {
  if (!std::isfinite(v)) return "0";
  // The size limit keeps the conversion to long long in range; larger whole numbers fall through
  // to %g.
  if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

void Counter::subtractValue() {
  // The step after "GO!" removes the countdown (also when its text is missing).
  if ((text && text->text == kGo) || value < 0.f) {
    runtime().Destroy(&object());
    return;
  }
  if (text) text->text = ValueText(value);
  if (value == 0.f) {
    // Replaces the "0" written just above, and is also the mark by which the next call knows to
    // remove the object.
    if (text) text->text = kGo;
    auto* registry = BattleSceneSingleton::i.get();
    if (registry && registry->inputReader) registry->inputReader->blockInputs = false;
    if (GameController::i) GameController::i->EnableInputs();
    engine::Log::Info("Countdown: GO!");
    // An exception let through here would skip the decrement below, and a counter without text
    // would then run its "GO!" step again on the next beat.
    try {
      onCounterFinish.Invoke();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Error in onCounterFinish listener: ") + e.what());
    } catch (...) {
      engine::Log::Error("Error in onCounterFinish listener: unknown exception");
    }
  } else {
    engine::Log::Info("Countdown: " + ValueText(value));
  }
  // Lowered before the camera is chosen: the beat that shows "3" passes 2 to ChangeCamera and so
  // frames the player's fighter.
  value -= 1.f;
  ChangeCamera();
}

void Counter::ChangeCamera() {
  auto* registry = BattleSceneSingleton::i.get();
  CameraManager* camera = registry && registry->cameraManager ? registry->cameraManager.get()
                                                              : CameraManager::cameraM.get();
  // The camera can come from its own handle, but the registry is still needed because it supplies
  // the fighters to frame.
  if (!registry || !camera) return;
  if (value == 2.f) {
    camera->ChangeCameraToWinner(registry->MainCharacter);
  } else if (value == 1.f) {
    camera->ChangeCameraToWinner(registry->Opponent);
  } else if (value == 0.f) {
    camera->ChangeCameraParent(registry->MainCharacter);
    if (BattleSettings::Cam() != 0)
      camera->ChangeCameraToFar();
    else
      camera->ChangeCameraToClose();
  }
}

ENGINE_REFLECT(Counter) {
  Field("value", &Counter::value);
  Method("subtractValue", &Counter::subtractValue);
  Method("ChangeCamera", &Counter::ChangeCamera);
}

}  // namespace vantor
