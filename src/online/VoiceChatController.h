#pragma once
// An earlier voice controller that nothing refers to; a scene may hold it. It creates this
// client's voice object at its own position, starts and stops its recorder, and mutes the other
// voices it was given. `ShowIfVoiceChat` hides its object when no such controller has started.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace vantor {

class VoiceChatController : public engine::Component {
 public:
  // The instance that started last.
  static engine::InstanceHandle<VoiceChatController> i;

  engine::Ref<engine::Object> playerVoice;
  std::vector<engine::Ref<engine::Object>> othersVoices;

  void CreatePlayerVoice();
  void StartRecording();
  void StopRecording();
  void MuteAll();
  void UnMuteAll();
  // Adds another player's voice object; when "VoiceChat" is "disable" every other voice is muted.
  void AddToOtherVoices(engine::Object* voice);

  void OnFirstFrame() override;

 private:
  void SetMuted(bool muted);
};

class ShowIfVoiceChat : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
