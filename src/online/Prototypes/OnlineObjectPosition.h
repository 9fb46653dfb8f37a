#pragma once
// Follows the position written under "onlineBattle"/<device>/"position" through a value-changed
// listener: logs it, shows it on the database manager's label and moves its object there. Needs a
// DatabaseManager whose first frame has run.
#include <cstdint>

#include "engine/core/Component.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

class OnlineObjectPosition : public engine::Component {
 public:
  void UpdatePosition(const services::cloud::ValueEvent& change);

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  uint64_t listener_ = 0;
};

}  // namespace vantor
