#pragma once
// The earth prison object, on both phones: a fighter of the target side that touches it is pulled
// in and caught 0.5 s later; closing raises the walls and switches the volume on, and 1 s later
// sinks them again unless someone was caught; breaking a prison that caught someone bursts it.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class MoveObjectLocal2;

class EarthPrison_LM : public engine::Component {
 public:
  static constexpr float kCaptureDelay = 0.5f;
  static constexpr float kReleaseDelay = 1.f;

  std::vector<engine::Ref<engine::Object>> prisonParts;
  std::vector<engine::Ref<MoveObjectLocal2>> moveUpList;
  std::vector<engine::Ref<MoveObjectLocal2>> moveDownList;
  bool captured = false;
  engine::TemplateRef EarthPrisonExplosion;

  void OnContactEnter(engine::Volume& other) override;
  void ClosePrison();
  void ReleasePrison();
  void StartCapture();
  void DestroyPrison();

 private:
  void SetVolume(bool on);
};

}  // namespace vantor
