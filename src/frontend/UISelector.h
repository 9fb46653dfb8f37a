#pragma once
// A selection marker: MoveToButton puts its object at the world position of one of `buttons`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class UISelector : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> buttons;

  // An index outside the list, or a button that no longer exists, is logged and ignored.
  void MoveToButton(int index);
};

}  // namespace vantor
