#pragma once
// Voice chat in an online battle. The manager, on the battle scene's object that carries its
// network view, creates this client's voice object (VantorPrefabs/PlayerVoice) once the start
// countdown is over, starts and stops its recording, mutes and unmutes every voice, drives the
// microphone icon of the battle's voice button and tells the other clients through "ShowAlert"
// and "RemoveAlert" whether this player talks, so that a player with voice chat off is invited to
// switch it on. The stored setting "VoiceChat" ("enable" or "disable") keeps the choice between
// battles; anything else counts as off.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class PlayerVoice;

class VoiceChatManager : public engine::Component {
 public:
  static constexpr const char* kVoiceTemplate = "VantorPrefabs/PlayerVoice";
  static constexpr float kCheckSeconds = 1.f;
  static constexpr float kToastSeconds = 5.f;

  engine::Ref<engine::Object> alert;
  engine::Ref<engine::Object> micOn;
  engine::Ref<engine::Object> micOff;
  engine::Ref<engine::Object> loading;
  // This client's own voice object.
  engine::Ref<PlayerVoice> playerVoice;
  bool playerVoiceCreated = false;  // not used
  // Every voice object that started here, the own one included, in order of starting.
  std::vector<engine::Ref<PlayerVoice>> voices;

  // Whether the stored "VoiceChat" is "enable".
  static bool VoiceChatEnabled();

  void VoiceChatOn();
  void VoiceChatOff();
  // The battle's voice button; nothing while the own voice object is being prepared.
  void ToggleVoiceChat();
  void AddToVoices(PlayerVoice* voice);
  // Remote-callable, sent to the others when a player switches voice chat on or off.
  void ShowAlert();
  void RemoveAlert();
  // "loading", "micOn" or "micOff"; any other text hides all three and logs an error.
  void ShowIcon(const std::string& icon);
  void CreatePlayerVoice();
  void StartRecording();
  void StopRecording();
  void MuteAll();
  void UnMuteAll();

  // The creation routine is waiting for the countdown to end.
  bool creatingVoice() const { return creating_; }

  void OnFirstFrame() override;

 private:
  engine::Routine CreateWhenCountdownEnds();
  void SetMuted(bool muted);

  bool creating_ = false;
};

}  // namespace vantor
