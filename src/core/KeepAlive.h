#pragma once
// Keeps its object (its root, with every child) alive across scene loads. With `scenes` set, the
// object lives only while one of those scenes is active: the first load of another scene
// destroys it (the LAN object is kept through the LAN menu, selection and the battle this way).
#include <vector>

#include "engine/core/Component.h"

namespace vantor {

class KeepAlive : public engine::Component {
 public:
  std::vector<int> scenes;

  void OnCreated() override;
};

}  // namespace vantor
