#pragma once
// When its object is destroyed, destroys every object of `others` as well.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class DestroyOthers : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> others;

  void OnDestroyed() override;
};

}  // namespace vantor
