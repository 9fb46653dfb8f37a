#pragma once
// Survival's replacement bookkeeping (one in the battle scene, static `survivalController`, set
// on its first frame). Every computer fighter that falls is replaced by a new one; a replacement
// blocks further ones for a second (`disableRespawn`), so the several respawn events one fall can
// bring create one fighter only. `currentChar` is the roster index of the last replacement.
//
// A replacement is drawn uniformly from the thirteen roster indices (the twelve fighters and the
// random marker "?") except `currentChar` and the index of the fighter it replaces, so the same
// fighter never comes twice in a row (the first computer fighter of a run included); "?" resolves
// through the roster to a fighter other than the one it replaces.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class SurvivalController : public engine::Component {
 public:
  static engine::InstanceHandle<SurvivalController> survivalController;
  static constexpr float kRespawnBlockSeconds = 1.f;

  int currentChar = 0;
  bool disableRespawn = false;

  // Blocks replacements; RespawnOn 1 s later (a call delayed by method name).
  void RespawnOff();
  void RespawnOn();

  // Draws the roster index of the next replacement for a fallen fighter called `fallenName` (a
  // roster name; anything else excludes nothing more) and makes it `currentChar`.
  int DrawNextIndex(const std::string& fallenName);

  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
