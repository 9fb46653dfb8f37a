/*
 * Switches the image on its own object between two white tints, with alpha 0.75 and 0; without an
 * image neither call does anything.
 */
#include "core/OpacityByTouch.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Image.h"

namespace vantor {

void OpacityByTouch::Opacity100() {
  if (auto* image = GetComponent<engine::ui::Image>()) image->color = {1.f, 1.f, 1.f, 0.75f};
}

void OpacityByTouch::Opacity0() {
  if (auto* image = GetComponent<engine::ui::Image>()) image->color = {1.f, 1.f, 1.f, 0.f};
}

ENGINE_REFLECT(OpacityByTouch) {
  Method("Opacity100", &OpacityByTouch::Opacity100);
  Method("Opacity0", &OpacityByTouch::Opacity0);
}

}  // namespace vantor
