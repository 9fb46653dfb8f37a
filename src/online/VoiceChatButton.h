#pragma once
// A stand-alone toggle for the stored setting "VoiceChat": `on` and `off` show its state. Turning
// it on needs the microphone permission; without it the user is asked, and until the answer the
// toggle keeps its look (a refusal turns it off).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace vantor {

class VoiceChatButton : public engine::Component {
 public:
  engine::Ref<engine::Object> on;
  engine::Ref<engine::Object> off;

  void Toggle();
  void TurnOn();
  void TurnOff();

  void OnFirstFrame() override;
};

// Asks for the microphone permission on its first frame when it is missing (no answer is awaited).
class MicTest : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
