#pragma once
// An earlier way of playing online, where the master client moved both fighters:
// - SendInputsToMaster: every other client reads its four input axes into `x`, `z`, `a`, `j`,
//   which its object's state stream carries to the copies as `xr`, `zr`, `ar`, `jr`; the master
//   drives Amon's fighter with the received values.
// - MasterInputs: the master drives Rina's fighter with its own axes; "Attack" from another
//   client sets her animator's trigger "Atk".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetworkView.h"

namespace vantor {

class SendInputsToMaster : public engine::Component, public engine::ObservedState {
 public:
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string fire = "Fire1";
  std::string jump = "Fire2";
  float x = 0.f, z = 0.f, a = 0.f, j = 0.f;
  float xr = 0.f, zr = 0.f, ar = 0.f, jr = 0.f;
  engine::Ref<engine::NetworkView> PV;

  void OnPhysicsStep() override;
  void WriteObserved(std::vector<engine::ObservedValue>& out) const override;
  void ReadObserved(const std::vector<engine::ObservedValue>& values) override;
};

class MasterInputs : public engine::Component {
 public:
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string fire = "Fire1";
  std::string jump = "Fire2";
  engine::Ref<engine::NetworkView> PV;

  // Remote-callable.
  void Attack();
  void OnPhysicsStep() override;
};

}  // namespace vantor
