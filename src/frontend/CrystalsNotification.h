#pragma once
// The crystal and trophy wallet: every change of either number goes through it and is saved at
// once (SystemManager.SaveData), then the scene's counter, if it has one, shows the new value.
// Amounts change the number by exactly the amount; spending is not bounded here, callers check
// the balance first. Amounts that are not finite are refused (logged).
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

struct QVPlayer;

class CrystalsNotification : public engine::Component {
 public:
  static engine::InstanceHandle<CrystalsNotification> i;

  void WinCrystals(float crystals);
  void SpendCrystals(float crystals);
  void WinTrophies(float trophies);
  void SpendTrophies(float trophies);

  void OnFirstFrame() override;

 private:
  // Adds `amount` to the record's `counter` and saves the record's `part`; refused amounts and a
  // missing global state are logged under `operation`.
  void ChangeCounter(float amount, const char* operation, float QVPlayer::*counter, const char* part);
  void ChangeCrystals(float amount, const char* operation);
  void ChangeTrophies(float amount, const char* operation);
};

}  // namespace vantor
