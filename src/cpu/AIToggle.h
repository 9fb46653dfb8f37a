#pragma once
// The battle's CPU on/off switch, on a UI toggle of the HUD. On its first frame (not in LAN or
// online battles) it listens for the countdown's "GO!" and enables the opponent's AI; at "GO!" the
// CPU starts when the toggle is on, and the battle becomes a practice battle when it is off.
// Turning it during the battle switches the CPU on or off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AIToggle : public engine::Component {
 public:
  // Bound to the toggle's value-changed event.
  void ToogleAI(bool active);
  // The toggle's current state applied to the opponent's AI.
  void StartAI();
  // Local scale 1 when visible, 0 when not.
  void ChangeVisibility(bool visible);

  void OnFirstFrame() override;
};

}  // namespace vantor
