/*
 * Applies the stored sound choices at start-up and stores new ones as the switches change. On the
 * first frame each controller acts only if the stored value differs from its default, and goes
 * through the toggle when there is one, so switch and sound stay in step.
 */
#include "core/MusicController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Toggle.h"

namespace vantor {

engine::AudioSource* MusicController::StageMusic() const {
  engine::Object* source = music ? music.get() : runtime().FindWithTag("music");
  return source ? source->GetComponent<engine::AudioSource>() : nullptr;
}

void MusicController::OnFirstFrame() {
  if (engine::Settings::GetInt(kKey, 1) != 0) return;
  if (auto* toggle = GetComponent<engine::ui::Toggle>())
    toggle->SetIsOn(false);
  else
    Music(false);
}

void MusicController::Music(bool on) {
  engine::AudioSource* source = StageMusic();
  if (on) {
    if (source) source->SetVolume(lastVolume);
    engine::Settings::SetInt(kKey, 1);
  } else {
    if (source) {
      // Example: at volume 0.1 the first switch-off stores 0.1; a second one sees 0 and keeps it,
      // so switching on restores 0.1.
      if (source->volume() > 0.f) lastVolume = source->volume();
      source->SetVolume(0.f);
    }
    // Saved even when no audio source was found, so the choice still holds at the next start.
    engine::Settings::SetInt(kKey, 0);
  }
}

void MuteController::OnFirstFrame() {
  if (engine::Settings::GetInt(kKey, 0) != 1) return;
  if (auto* toggle = GetComponent<engine::ui::Toggle>())
    toggle->SetIsOn(true);
  else
    Mute(true);
}

void MuteController::Mute(bool mute) {
  runtime().GetSystem<engine::AudioSystem>().SetListenerVolume(mute ? 0.f : 1.f);
  engine::Settings::SetInt(kKey, mute ? 1 : 0);
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(MusicController) {
  Field("lastVolume", &MusicController::lastVolume);
  Field("music", &MusicController::music);
  Method("Music", &MusicController::Music);
}
ENGINE_REFLECT(MuteController) { Method("Mute", &MuteController::Mute); }
}  // namespace vantor
