#pragma once
// The update-available panel of a menu scene. On its first frame it starts a version check and
// removes its panel unless the check made earlier (0.5 s after start-up) found a newer version;
// the check it starts only refreshes that answer for later showings.
#include <string>

#include "engine/core/Component.h"

namespace vantor {

class UpdateController : public engine::Component {
 public:
  // The game's store page.
  std::string storeAddress;

  void OnFirstFrame() override;
  // Opens the store page.
  void UpdateNow();
};

}  // namespace vantor
