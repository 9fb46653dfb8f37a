/*
 * Holds one client's voice object and a list of the other players' voices, and works on the
 * components attached to them. CreatePlayerVoice has to run before recording can start, since the
 * recorder is looked up on that object at each call. Muting acts on the audio sources of the
 * listed voices and leaves the own voice alone.
 */
#include "online/VoiceChatController.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/VoiceChatManager.h"
#include "services/mp/Client.h"
#include "services/voice/VoiceRecorder.h"

namespace vantor {

engine::InstanceHandle<VoiceChatController> VoiceChatController::i;

void VoiceChatController::OnFirstFrame() { i.Take(this); }

void VoiceChatController::CreatePlayerVoice() {
  playerVoice = engine::Ref<engine::Object>(
      services::mp::Active().Instantiate(engine::Assets::LoadTemplate(VoiceChatManager::kVoiceTemplate),
                                         transform().position(), engine::Quaternion::identity()));
}

void VoiceChatController::StartRecording() {
  // No voice object, or one without a recorder, makes the call do nothing; a recorder already
  // running is not started twice.
  auto* recorder = playerVoice ? playerVoice->GetComponent<services::voice::VoiceRecorder>() : nullptr;
  if (recorder && !recorder->IsRecording()) recorder->StartRecording();
}

void VoiceChatController::StopRecording() {
  if (auto* recorder = playerVoice ? playerVoice->GetComponent<services::voice::VoiceRecorder>() : nullptr)
    recorder->StopRecording();
}

void VoiceChatController::SetMuted(bool muted) {
  for (const engine::Ref<engine::Object>& voice : othersVoices)
    if (voice)
      if (auto* source = voice->GetComponent<engine::AudioSource>()) source->mute = muted;
}

void VoiceChatController::MuteAll() { SetMuted(true); }

void VoiceChatController::UnMuteAll() { SetMuted(false); }

void VoiceChatController::AddToOtherVoices(engine::Object* voice) {
  othersVoices.emplace_back(voice);
  // Muting runs after the insert so that it reaches the new voice too. With any other setting, the
  // new voice keeps the mute state it came with.
  if (engine::Settings::GetString("VoiceChat") == "disable") MuteAll();
}

void ShowIfVoiceChat::OnFirstFrame() {
  // The handle is filled in the controller's own first frame, so this object stays visible only if
  // that frame ran before this check.
  if (!VoiceChatController::i) object().SetActive(false);
}

ENGINE_REFLECT(VoiceChatController) {
  Field("playerVoice", &VoiceChatController::playerVoice);
  Method("CreatePlayerVoice", &VoiceChatController::CreatePlayerVoice);
  Method("StartRecording", &VoiceChatController::StartRecording);
  Method("StopRecording", &VoiceChatController::StopRecording);
  Method("MuteAll", &VoiceChatController::MuteAll);
  Method("UnMuteAll", &VoiceChatController::UnMuteAll);
}

ENGINE_REFLECT(ShowIfVoiceChat) {}

}  // namespace vantor
