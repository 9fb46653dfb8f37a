/*
 * Each handler checks the animation and the backdrop separately, so a panel with only one of them
 * set still gets that half of the change; both handlers are registered under their own names.
 */
#include "core/SettingsOptions.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void SettingsOptions::OpenSettings() {
  if (anim) anim->Play("SettingsSlideIn");
  if (closeBG) closeBG->SetActive(true);
}

void SettingsOptions::CloseSettings() {
  if (anim) anim->Play("SettingsSlideOut");
  if (closeBG) closeBG->SetActive(false);
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(SettingsOptions) {
  Field("anim", &SettingsOptions::anim);
  Field("closeBG", &SettingsOptions::closeBG);
  Method("OpenSettings", &SettingsOptions::OpenSettings);
  Method("CloseSettings", &SettingsOptions::CloseSettings);
}
}  // namespace vantor
