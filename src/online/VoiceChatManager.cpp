/*
 * Runs voice chat for one client in a battle: permission, the own voice object, recording, muting,
 * icon and messages to the others. VoiceChatOn is written to be entered repeatedly; each pass goes
 * as far as it can, first asking for permission, then starting the creation routine, and only with
 * both in place switching everything on. A granted permission calls it again, and so does
 * AddToVoices when the stored setting is "enable". VoiceChatOff undoes the last stage in a single
 * pass.
 */
#include "online/VoiceChatManager.h"

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/Notifications.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/PlayerVoice.h"
#include "services/mp/Client.h"
#include "services/voice/VoiceRecorder.h"

namespace vantor {
namespace {

constexpr const char* kSetting = "VoiceChat";

// Accepts null, so callers can pass the own voice before it has been created.
services::voice::VoiceRecorder* RecorderOf(PlayerVoice* voice) {
  return voice ? voice->GetComponent<services::voice::VoiceRecorder>() : nullptr;
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

bool VoiceChatManager::VoiceChatEnabled() { return engine::Settings::GetString(kSetting) == "enable"; }

void VoiceChatManager::OnFirstFrame() {
  if (services::mp::Active().IsConnected() && VoiceChatEnabled()) VoiceChatOn();
}

void VoiceChatManager::VoiceChatOn() {
  if (!engine::Application::HasMicrophonePermission()) {
    // Only a granted answer does anything: a refusal leaves voice chat as it was.
    engine::PermissionCallbacks callbacks;
    // The manager may be gone by the time the user answers, hence the Ref and its test before the
    // second pass.
    callbacks.granted = [self = engine::Ref<VoiceChatManager>(this)](const std::string& permission) {
      engine::Log::Info(permission + " PermissionCallbacks_PermissionGranted");
      if (self) self->VoiceChatOn();
    };
    engine::Application::RequestMicrophonePermission(std::move(callbacks));
    return;
  }
  if (!playerVoice) {
    // While the routine waits for the countdown, `creating_` turns further calls away, so two
    // voice objects are not created.
    if (!creating_) StartRoutine(CreateWhenCountdownEnds());
    return;
  }
  services::mp::Active().Send(*this, services::mp::Target::Others, "ShowAlert");
  Show(alert, false);
  StartRecording();
  if (Notifications::i) Notifications::i->Log("Wear Headphones", kToastSeconds, "info");
  // Stored only at this point, so a refused permission or a missing voice object never turns the
  // setting to "enable".
  engine::Settings::SetString(kSetting, "enable");
  ShowIcon("micOn");
  UnMuteAll();
  engine::Log::Info("voice: voice chat on");
}

// Works without an own voice object too: StopRecording then finds no recorder, while the setting,
// icon and muting still change.
void VoiceChatManager::VoiceChatOff() {
  services::mp::Active().Send(*this, services::mp::Target::Others, "RemoveAlert");
  Show(alert, false);
  StopRecording();
  engine::Settings::SetString(kSetting, "disable");
  ShowIcon("micOff");
  MuteAll();
  engine::Log::Info("voice: voice chat off");
}

void VoiceChatManager::ToggleVoiceChat() {
  if (loading && loading->activeSelf()) return;
  if (VoiceChatEnabled())
    VoiceChatOff();
  else
    VoiceChatOn();
}

engine::Routine VoiceChatManager::CreateWhenCountdownEnds() {
  creating_ = true;
  ShowIcon("loading");
  // The countdown removes its object one step after "GO!".
  auto countdownRunning = [] { return BattleSceneSingleton::i && BattleSceneSingleton::i->counter; };
  while (countdownRunning()) co_await engine::WaitSeconds(kCheckSeconds);
  // Reset before the creation, so that if no voice object results, a later VoiceChatOn can start
  // the routine again. With checks one second apart, the creation may trail the end of the
  // countdown by about that long.
  creating_ = false;
  CreatePlayerVoice();
}

void VoiceChatManager::CreatePlayerVoice() {
  engine::Object* created = services::mp::Active().Instantiate(engine::Assets::LoadTemplate(kVoiceTemplate),
                                                               transform().position(), engine::Quaternion::identity());
  // A failed instantiation and a template without a PlayerVoice both leave the reference empty,
  // which VoiceChatOn reads as "not created yet".
  playerVoice = engine::Ref<PlayerVoice>(created ? created->GetComponent<PlayerVoice>() : nullptr);
  if (!playerVoice) engine::Log::Error(std::string("voice: no ") + kVoiceTemplate + " with a PlayerVoice");
}

void VoiceChatManager::AddToVoices(PlayerVoice* voice) {
  voices.emplace_back(voice);
  // Both branches run over the whole list, so the voice just added gets the same mute state as the
  // others. With chat enabled, the full switch-on runs again, including the message to the other
  // clients.
  if (VoiceChatEnabled())
    VoiceChatOn();
  else
    MuteAll();
}

void VoiceChatManager::ShowAlert() {
  // A player already talking needs no invitation, so the message is dropped there.
  if (!VoiceChatEnabled()) Show(alert, true);
}

void VoiceChatManager::RemoveAlert() { Show(alert, false); }

void VoiceChatManager::ShowIcon(const std::string& icon) {
  // Hiding all three first means at most one icon is visible afterwards, whichever was shown
  // before.
  Show(loading, false);
  Show(micOn, false);
  Show(micOff, false);
  if (icon == "loading")
    Show(loading, true);
  else if (icon == "micOn")
    Show(micOn, true);
  else if (icon == "micOff")
    Show(micOff, true);
  else
    engine::Log::Error("Show icons string error spell");
}

void VoiceChatManager::StartRecording() {
  if (auto* recorder = RecorderOf(playerVoice.get()); recorder && !recorder->IsRecording()) recorder->StartRecording();
}

void VoiceChatManager::StopRecording() {
  if (auto* recorder = RecorderOf(playerVoice.get())) recorder->StopRecording();
}

void VoiceChatManager::SetMuted(bool muted) {
  for (const engine::Ref<PlayerVoice>& voice : voices)
    if (voice)
      if (auto* source = voice->GetComponent<engine::AudioSource>()) source->mute = muted;
}

void VoiceChatManager::MuteAll() { SetMuted(true); }

void VoiceChatManager::UnMuteAll() { SetMuted(false); }

ENGINE_REFLECT(VoiceChatManager) {
  Field("alert", &VoiceChatManager::alert);
  Field("micOn", &VoiceChatManager::micOn);
  Field("micOff", &VoiceChatManager::micOff);
  Field("loading", &VoiceChatManager::loading);
  Field("playerVoiceCreated", &VoiceChatManager::playerVoiceCreated);
  Method("VoiceChatOn", &VoiceChatManager::VoiceChatOn);
  Method("VoiceChatOff", &VoiceChatManager::VoiceChatOff);
  Method("ToggleVoiceChat", &VoiceChatManager::ToggleVoiceChat);
  Method("ShowIcon", &VoiceChatManager::ShowIcon);
  Method("CreatePlayerVoice", &VoiceChatManager::CreatePlayerVoice);
  Method("StartRecording", &VoiceChatManager::StartRecording);
  Method("StopRecording", &VoiceChatManager::StopRecording);
  Method("MuteAll", &VoiceChatManager::MuteAll);
  Method("UnMuteAll", &VoiceChatManager::UnMuteAll);
  // These two names are the strings VoiceChatOn and VoiceChatOff send, so they have to stay
  // identical on both sides.
  RemoteMethod("ShowAlert", &VoiceChatManager::ShowAlert);
  RemoteMethod("RemoveAlert", &VoiceChatManager::RemoveAlert);
}

}  // namespace vantor
