#pragma once
// An earlier position corrector: the master client sends its object's position to the others
// every frame, kept by the service for players who join later (it keeps only the latest one);
// elsewhere the object snaps to the received position when more than kSnapDistance away and
// closes 5 % of the gap per frame when more than kNearDistance away.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/net/NetworkView.h"

namespace vantor {

class SetNetworkPosition : public engine::Component {
 public:
  static constexpr float kSnapDistance = 10.f;
  static constexpr float kNearDistance = 1.f;
  static constexpr float kStep = 0.05f;

  engine::Ref<engine::NetworkView> PV;
  engine::Vector3 netPosition;

  // Remote-callable.
  void CorrectPosition(engine::Vector3 newPosition);

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
