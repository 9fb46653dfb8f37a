#pragma once
// The guest-side marker of an offline or online battle: the computer's fighter, player 2's
// fighter online. On its first frame it publishes itself in `guestPlayer` and puts its object on
// layer 8 with the tag "GuestPlayer". When it is destroyed the handle is cleared, except in
// survival, where the defeated computer fighter is destroyed in the frame its successor is created
// and the successor's marker overwrites the handle one frame later.
#include "core/Sides.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class GuestPlayer : public engine::Component {
 public:
  static engine::InstanceHandle<GuestPlayer> guestPlayer;

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
