/*
 * Runs the life of one prison object through contacts and delayed calls. The captured flag ties
 * the steps together: StartCapture sets it, ReleasePrison does nothing once it is set, and
 * DestroyPrison does nothing until it is. The networked controller calls ClosePrison and
 * DestroyPrison, and the object times the rest itself.
 */
#include "lan/EarthPrison_LM.h"

#include "attacks/MoveObjectLocal2.h"
#include "engine/assets/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void EarthPrison_LM::OnContactEnter(engine::Volume& other) {
  // A prison on the PlayerAtk layer catches Enemy; on any other layer it catches Player.
  const std::string target = engine::Layers::LayerToName(object().layer) == "PlayerAtk" ? "Enemy" : "Player";
  if (engine::Layers::LayerToName(other.object().layer) != target) return;
  // The fighter is moved at once but counts as caught only after the delay. A contact 0.3 s after
  // closing sets captured at 0.8 s, ahead of the release check at 1 s.
  Invoke("StartCapture", kCaptureDelay);
  other.object().transform().SetPosition(transform().position());
}

void EarthPrison_LM::StartCapture() { captured = true; }

void EarthPrison_LM::SetVolume(bool on) {
  if (engine::BoxVolume* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(on);
}

void EarthPrison_LM::ClosePrison() {
  SetVolume(true);
  for (engine::Ref<MoveObjectLocal2>& mover : moveUpList)
    if (mover) mover->SetEnabled(true);
  Invoke("ReleasePrison", kReleaseDelay);
}

void EarthPrison_LM::ReleasePrison() {
  // With someone inside, the walls and the volume stay until DestroyPrison.
  if (captured) return;
  SetVolume(false);
  for (engine::Ref<MoveObjectLocal2>& mover : moveDownList)
    if (mover) mover->SetEnabled(true);
}

void EarthPrison_LM::DestroyPrison() {
  engine::Log::Info("Destroy Earth Prison 2");
  if (!captured) return;
  if (EarthPrisonExplosion)
    engine::Instantiate(EarthPrisonExplosion, transform().position(), engine::Quaternion::identity());
  // The explosion is a separate object, so it outlives the prison destroyed here.
  runtime().Destroy(&object());
}

ENGINE_REFLECT(EarthPrison_LM) {
  Field("prisonParts", &EarthPrison_LM::prisonParts);
  Field("moveUpList", &EarthPrison_LM::moveUpList);
  Field("moveDownList", &EarthPrison_LM::moveDownList);
  Field("captured", &EarthPrison_LM::captured);
  Field("EarthPrisonExplosion", &EarthPrison_LM::EarthPrisonExplosion);
  Method("ClosePrison", &EarthPrison_LM::ClosePrison);
  Method("ReleasePrison", &EarthPrison_LM::ReleasePrison);
  Method("StartCapture", &EarthPrison_LM::StartCapture);
  Method("DestroyPrison", &EarthPrison_LM::DestroyPrison);
}

}  // namespace vantor
