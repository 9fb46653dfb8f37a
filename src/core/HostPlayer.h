#pragma once
// The host-side marker of an offline or online battle: the player's own fighter against the
// computer, player 1's fighter online. On its first frame it publishes itself in `hostPlayer` and
// puts its object on the host side's layer and tag (core/Sides.h), whatever the template had; when it is
// destroyed the handle is cleared. Attacks take their owner's layer, so side tests compare layers.
#include "core/Sides.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class HostPlayer : public engine::Component {
 public:
  static engine::InstanceHandle<HostPlayer> hostPlayer;

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
