#pragma once
// A UI picture: a sprite (by name) tinted with a colour, optionally drawn only in part (a fill
// bar or a radial fill). The front end draws it in its object's rectangle.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"

namespace engine::ui {

// How `fillAmount` cuts the picture: not at all, from the left, from the bottom, or clockwise
// from the top.
enum class ImageFill { None, Horizontal, Vertical, Radial };

class Image : public Component {
 public:
  Color color = Color::white();
  ImageFill fillMethod = ImageFill::None;
  bool preserveAspect = false;
  // Words that stand for the picture where it cannot be drawn ("" falls back to the sprite's
  // name).
  std::string altText;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a non-finite value is refused (logged, the fill stays).
  void SetFillAmount(float amount);

  // The sprite's resource name ("" draws a plain rectangle in `color`).
  const std::string& sprite() const { return sprite_; }
  // A name that is not a plain relative resource name is refused (logged, the sprite stays).
  void SetSprite(std::string name);
  // Relative, without "..", backslashes or control characters, at most 256 bytes.
  static bool ValidSpriteName(std::string_view name);

 private:
  float fillAmount_ = 1.f;
  std::string sprite_;
};

}  // namespace engine::ui

ENGINE_ENUM_RANGE(engine::ui::ImageFill, 0, 3);
