#pragma once
// A debug line of the LAN battle: both fighters' special charge, this phone's own first.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class LocalMultiplayerData;

class Test_UI : public engine::Component {
 public:
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<engine::ui::Text> timerText;

  void OnFrame() override;
};

}  // namespace vantor
