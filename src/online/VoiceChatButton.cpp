/*
 * Keeps a two-object switch in step with the stored voice setting and the microphone permission.
 * The first frame replays the stored choice through TurnOn or TurnOff, the same methods Toggle
 * uses, so setting and look change together. When permission is missing, TurnOn changes nothing
 * itself and leaves the outcome to the permission callbacks.
 */
#include "online/VoiceChatButton.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "online/VoiceChatManager.h"

namespace vantor {

void VoiceChatButton::OnFirstFrame() {
  if (VoiceChatManager::VoiceChatEnabled())
    TurnOn();
  else
    TurnOff();
}

void VoiceChatButton::TurnOn() {
  if (engine::Application::HasMicrophonePermission()) {
    engine::Settings::SetString("VoiceChat", "enable");
    if (on) on->SetActive(true);
    if (off) off->SetActive(false);
    return;
  }
  // The answer comes later, when this component may be gone; the Ref lets each callback test for
  // that before using it.
  const engine::Ref<VoiceChatButton> self(this);
  engine::PermissionCallbacks callbacks;
  callbacks.denied = [self](const std::string& permission) {
    engine::Log::Info(permission + " PermissionCallbacks_PermissionDenied");
    if (self) self->TurnOff();
  };
  callbacks.granted = [self](const std::string& permission) {
    engine::Log::Info(permission + " PermissionCallbacks_PermissionGranted");
    // The second TurnOn finds the permission in place and takes the short branch above.
    if (self) self->TurnOn();
  };
  callbacks.deniedAndDontAskAgain = [self](const std::string& permission) {
    engine::Log::Info(permission + " PermissionDeniedAndDontAskAgain");
    if (self) self->TurnOff();
  };
  engine::Application::RequestMicrophonePermission(std::move(callbacks));
}

void VoiceChatButton::TurnOff() {
  engine::Settings::SetString("VoiceChat", "disable");
  if (on) on->SetActive(false);
  if (off) off->SetActive(true);
}

void VoiceChatButton::Toggle() {
  // Any value other than "disable" counts as on here, while the first frame treats any value other
  // than "enable" as off and stores "disable" for it.
  if (engine::Settings::GetString("VoiceChat") == "disable")
    TurnOn();
  else
    TurnOff();
}

void MicTest::OnFirstFrame() {
  if (!engine::Application::HasMicrophonePermission()) engine::Application::RequestMicrophonePermission();
}

ENGINE_REFLECT(VoiceChatButton) {
  Field("on", &VoiceChatButton::on);
  Field("off", &VoiceChatButton::off);
  Method("Toggle", &VoiceChatButton::Toggle);
  Method("TurnOn", &VoiceChatButton::TurnOn);
  Method("TurnOff", &VoiceChatButton::TurnOff);
}

ENGINE_REFLECT(MicTest) {}

}  // namespace vantor
