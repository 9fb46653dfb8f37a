/*
 * Turns a dodged attack into a short slowdown of the whole game. The physics step switches the
 * volume with the dodge states, a qualifying contact lowers the global time scale, and a delayed
 * call brings it back.
 */
#include "core/SlowMo.h"

#include "core/BattleSettings.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

bool SlowMo::IsDodgeState(const engine::StateInfo& state) {
  // The fighter machines name the jumps "JumpL" / "JumpR"; the spaced names are accepted too.
  return state.IsName("Jump L") || state.IsName("Jump R") || state.IsName("JumpL") || state.IsName("JumpR") ||
         state.IsName("roll");
}

void SlowMo::OnFirstFrame() {
  anim = GetComponentInParent<engine::StateMachine>();
  auto* own = GetComponent<engine::Volume>();
  if (!own) return;
  auto& world = runtime().GetSystem<engine::PhysicsWorld>();
  // Keeps contact with these objects from triggering the volume. The pairs are set once, for one
  // object per tag.
  for (const char* tag : {"Enemy", "Player"})
    if (engine::Object* other = runtime().FindWithTag(tag))
      if (auto* volume = other->GetComponent<engine::Volume>()) world.IgnoreContact(*own, *volume);
}

void SlowMo::OnPhysicsStep() {
  auto* own = GetComponent<engine::Volume>();
  if (!own || !anim) return;
  const bool dodging = IsDodgeState(anim->GetCurrentStateInfo(0));
  if (own->enabled() != dodging) own->SetEnabled(dodging);
}

void SlowMo::OnContactEnter(engine::Volume& other) {
  if (!other.object().CompareTag("Attack")) return;
  auto* description = other.object().GetComponent<Description>();
  // An attack without a description causes no slowdown either.
  if (!description || description->Damage == 2.f) return;
  engine::Time::SetTimeScale(kSlowScale);
  if (auto* sound = GetComponent<engine::AudioSource>(); sound && sound->isActiveAndEnabled()) sound->Play();
  // The delay counts game time, so 0.3 s at scale 0.3 lasts about one real second.
  Invoke("slowMoOff", kSlowSeconds);
}

void SlowMo::slowMoOff() {
  // Computed from the setting rather than from a remembered scale, so a second dodge during the
  // slowdown cannot make 0.3 the normal speed.
  engine::Time::SetTimeScale(GameController::TimeScaleForGameSpeed(BattleSettings::GameSpeed()));
}

ENGINE_REFLECT(SlowMo) {
  Method("slowMoOff", &SlowMo::slowMoOff);
}

}  // namespace vantor
