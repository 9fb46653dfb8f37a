#pragma once
// Slides the settings panel in and out: OpenSettings plays the panel's state "SettingsSlideIn" and
// shows the backdrop `closeBG`; CloseSettings plays "SettingsSlideOut" and hides it.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class SettingsOptions : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::Object> closeBG;

  void OpenSettings();
  void CloseSettings();
};

}  // namespace vantor
