#pragma once
// A radial reload fill: ShowRadial(time) empties the image and fills it again in steps of
// 0.042 / time every 0.04 s of game time, about 0.95 x `time` in all.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace vantor {

class RadialUIFX : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> radialImage;

  // A time of 0 or less (or not finite) fills the image at once.
  void ShowRadial(float time);

 private:
  engine::Routine Fill(float time);
  engine::RoutineHandle filling_;
};

}  // namespace vantor
