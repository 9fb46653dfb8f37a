/*
 * Guards an image's fill amount and sprite name, so that the stored values stay in range and well
 * formed. The setters refuse bad input with a warning and keep the old value, while loading a bad
 * sprite name from content is an error.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {

void Image::SetFillAmount(float amount) {
  // Tested first because NaN fails both comparisons of the clamp and would be stored unchanged.
  if (!std::isfinite(amount)) {
    Log::Warning("Image: refused a non-finite fill amount");
    return;
  }
  fillAmount_ = amount < 0.f ? 0.f : amount > 1.f ? 1.f : amount;
}

bool Image::ValidSpriteName(std::string_view name) {
  if (name.size() > 256) return false;
  if (name.empty()) return true;
  if (name.front() == '/') return false;
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
  // negative and be refused as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
  // No ".." path part.
  size_t start = 0;
  // Checks whole parts between slashes: "a/../b" is refused, "a..b" passes. Using <= and setting
  // end to the size covers the last part, after which start passes the size and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void Image::SetSprite(std::string name) {
  if (!ValidSpriteName(name)) {
    Log::Warning("Image: refused the sprite name '" + name.substr(0, 64) + "'");
    return;
  }
  sprite_ = std::move(name);
}

}  // namespace engine::ui

using engine::ui::Image;
ENGINE_REFLECT(Image) {
  Field("color", &Image::color);
  Field("fillMethod", &Image::fillMethod);
  Field("preserveAspect", &Image::preserveAspect);
  Field("altText", &Image::altText);
  Property<float>(
      "fillAmount", [](const Image& i) { return i.fillAmount(); },
      [](Image& i, float amount, std::string&) {
        i.SetFillAmount(amount);
        return true;
      });
  Property<std::string>(
      "sprite", [](const Image& i) { return i.sprite(); },
      [](Image& i, const std::string& name, std::string& error) {
        if (!Image::ValidSpriteName(name)) return error = "invalid sprite name '" + name.substr(0, 64) + "'", false;
        i.SetSprite(name);
        return true;
      });
  Method("SetFillAmount", &Image::SetFillAmount);
  Method("SetSprite", &Image::SetSprite);
}
