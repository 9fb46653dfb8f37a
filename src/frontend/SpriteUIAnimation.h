#pragma once
// A flip-book on a UI image: while running it shows the next picture of `m_SpriteArray` every
// `m_Speed` seconds of game time, wrapping round. It starts by itself whenever it becomes enabled
// (its object activated) when `playOnEnable` is set, and stops when disabled. A restart goes on
// from the next picture, not the first. An empty list shows nothing and ends the loop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace vantor {

class SpriteUIAnimation : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> m_Image;
  std::vector<std::string> m_SpriteArray;  // picture resource names, in order
  float m_Speed = 0.02f;
  int m_IndexSprite = 0;
  engine::RoutineHandle m_CorotineAnim;
  bool IsDone = false;
  bool playOnEnable = false;

  void Func_PlayUIAnim();
  void Func_StopUIAnim();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine Loop();
};

}  // namespace vantor
