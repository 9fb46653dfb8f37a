#pragma once
// Relays two call lists wired up in the template: `Callfunctions` fires `functions`,
// `Callfunctions2` fires `functions2`. Scenes and animation events call them by name.
#include "engine/core/Component.h"
#include "engine/ui/CallList.h"

namespace vantor {

class TestFunction : public engine::Component {
 public:
  engine::ui::CallList functions;
  engine::ui::CallList functions2;

  void Callfunctions();
  void Callfunctions2();
};

}  // namespace vantor
