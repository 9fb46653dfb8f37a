#pragma once
// Shows one entry of the UI text table in the UI text of its object: on its first frame it sets
// the text to the entry named `VariableName` (matched exactly). It does nothing later, and a name
// that is no entry leaves the text as the scene set it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class TransladeText : public engine::Component {
 public:
  std::string VariableName;
  engine::Ref<engine::ui::Text> textElement;

  void OnFirstFrame() override;
};

}  // namespace vantor
