/*
 * Turns axis input into calls of DesktopInputs::Actions, made at the master client alone. Amon's
 * values travel through the observed state first, whereas Rina's are read and applied in one
 * physics step. Received axes stay in force until the next valid set arrives.
 */
#include "online/Prototypes/InputRelay.h"

#include "core/DesktopInputs.h"
#include "engine/anim/StateMachine.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"
#include "online/Prototypes/PrototypeHandles.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

// Gives null for a missing fighter and for a fighter without the component, so callers need one
// test.
DesktopInputs* InputsOf(const engine::Component* fighter) {
  return fighter ? fighter->GetComponent<DesktopInputs>() : nullptr;
}

}  // namespace

void SendInputsToMaster::OnPhysicsStep() {
  if (!services::mp::Active().IsMasterClient()) {
    x = engine::Input::GetAxis(horizontal);
    z = engine::Input::GetAxis(vertical);
    a = engine::Input::GetAxis(fire);
    j = engine::Input::GetAxis(jump);
  } else if (DesktopInputs* inputs = InputsOf(Amon::amon.get())) {
    inputs->Actions(xr, zr, ar, jr, 0);
  }
}

void SendInputsToMaster::WriteObserved(std::vector<engine::ObservedValue>& out) const {
  // The order is a contract: ReadObserved picks the values by index and expects floats.
  out.insert(out.end(), {x, z, a, j});
}

void SendInputsToMaster::ReadObserved(const std::vector<engine::ObservedValue>& values) {
  if (values.size() != 4) return;
  // Values are gathered here first, so a wrong type in the third place leaves all four received
  // axes unchanged instead of half updated.
  float read[4];
  for (size_t k = 0; k < 4; ++k) {
    const float* f = std::get_if<float>(&values[k]);
    if (!f) return;
    read[k] = *f;
  }
  xr = read[0];
  zr = read[1];
  ar = read[2];
  jr = read[3];
}

void MasterInputs::OnPhysicsStep() {
  const float x = engine::Input::GetAxis(horizontal);
  const float z = engine::Input::GetAxis(vertical);
  const float a = engine::Input::GetAxis(fire);
  const float j = engine::Input::GetAxis(jump);
  if (!services::mp::Active().IsMasterClient()) return;
  if (DesktopInputs* inputs = InputsOf(Rina::rina.get())) inputs->Actions(x, z, a, j, 0);
}

void MasterInputs::Attack() {
  // The handle is filled on Rina's first frame; a call that comes earlier is dropped.
  if (!Rina::rina) return;
  if (auto* animator = Rina::rina->GetComponent<engine::StateMachine>()) animator->SetTrigger("Atk");
}

ENGINE_REFLECT(SendInputsToMaster) {
  Field("horizontal", &SendInputsToMaster::horizontal);
  Field("vertical", &SendInputsToMaster::vertical);
  Field("fire", &SendInputsToMaster::fire);
  Field("jump", &SendInputsToMaster::jump);
  Field("PV", &SendInputsToMaster::PV);
}

ENGINE_REFLECT(MasterInputs) {
  Field("horizontal", &MasterInputs::horizontal);
  Field("vertical", &MasterInputs::vertical);
  Field("fire", &MasterInputs::fire);
  Field("jump", &MasterInputs::jump);
  Field("PV", &MasterInputs::PV);
  RemoteMethod("Attack", &MasterInputs::Attack);
}

}  // namespace vantor
