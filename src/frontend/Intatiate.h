#pragma once
// Colours a button from a style record: on the first frame the button's normal colour becomes
// the style's background colour; its other state colours stay as they are.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/ButtonStyle.h"

namespace vantor {

class Intatiate : public engine::Component {
 public:
  ButtonStyleRef buttonStyle;
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Text> text;  // not used

  void OnFirstFrame() override;
};

}  // namespace vantor
