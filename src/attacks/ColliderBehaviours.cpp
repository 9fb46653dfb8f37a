/*
 * Changes collision volumes over time: their size, centre or radius, and whether they are on. Many
 * of the components only schedule a delayed call by name on their first frame, and that call makes
 * a single write or lets a gradual change begin. The gradual box changes share ChangeProgress and
 * Between, while the capsule grows by a share of the remaining way per physics step. The switches
 * act after a time, on contact with the other side, or by watching the opposing fighter's
 * animation.
 */
#include "attacks/ColliderBehaviours.h"

#include <cmath>

#include "attacks/ConfigAttackLayer.h"
#include "core/Description.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {

// DisableColliderAnim waits while its object is on this layer, before it decides which fighter to
// watch.
constexpr int kUnsetLayer = 1;

// Does not clamp t; the callers pass ChangeProgress, which stays within 0 to 1.
engine::Vector3 Between(const engine::Vector3& from, const engine::Vector3& to, float t) {
  return from + (to - from) * t;
}

}  // namespace

// Gives the finished share of a change: 0.5 of 2 seconds is 0.25, and 3 of 2 is 1. A zero,
// negative, NaN or infinite duration counts as finished, so the target is taken at once.
float ChangeProgress(float elapsed, float duration) {
  if (!(duration > 0.f) || !std::isfinite(duration)) return 1.f;
  const float t = elapsed / duration;
  // Catches a NaN elapsed time and a quotient too large for a float.
  return std::isfinite(t) ? engine::Mathf::Clamp01(t) : 1.f;
}

// --- the timed family -------------------------------------------------------------------------

void ChangeColliderScale::OnFirstFrame() {
  // Off during the delay, so that OnFrame does not advance timeElapsed before the change is due.
  SetEnabled(false);
  Invoke("EnableDelay", delay);
}

void ChangeColliderScale::OnFrame() {
  if (!col) return;
  // With duration 0 the first frame does not pass this test, but ChangeProgress gives 1 and the
  // target is written below; the next frame comes in here and ends the component.
  if (timeElapsed > duration) {
    col->size = targetScale;
    // Removes this component only. The method still runs to its end, where ChangeProgress gives 1
    // and the target is written once more.
    runtime().Destroy(this);
  }
  col->size = Between(startScale, targetScale, ChangeProgress(timeElapsed, duration));
  timeElapsed += engine::Time::deltaTime();
}

// Follows the same course as ChangeColliderScale but keeps its own clock, so size and centre move
// together only when both have equal delays and durations.
void ChangeColliderCenter::OnFirstFrame() {
  SetEnabled(false);
  Invoke("EnableDelay", delay);
}

void ChangeColliderCenter::OnFrame() {
  if (!col) return;
  if (timeElapsed > duration) {
    col->center = targetCenter;
    runtime().Destroy(this);
  }
  col->center = Between(startCenter, targetCenter, ChangeProgress(timeElapsed, duration));
  timeElapsed += engine::Time::deltaTime();
}

void ChangeColliderScale_LM::OnCreated() {
  if (!col) col = GetComponent<engine::BoxVolume>();
  // A start size of almost zero counts as not set, and the box's size at creation is used instead.
  if (col && startScale.sqrMagnitude() < kZeroSquared) startScale = col->size;
}

// Begins afresh at each enable. Clearing running holds OnFrame back until StartScaling, which
// comes at once when there is no delay.
void ChangeColliderScale_LM::OnEnabled() {
  timeElapsed = 0.f;
  running = false;
  if (delay > 0.f)
    Invoke("StartScaling", delay);
  else
    StartScaling();
}

void ChangeColliderScale_LM::StartScaling() {
  // Until this point the box keeps its former size, so a different startScale shows as a jump
  // after the delay.
  if (col) col->size = startScale;
  running = true;
}

void ChangeColliderScale_LM::OnFrame() {
  if (!running || !col) return;
  // The clock moves before the write, so the first frame already shows some progress and a
  // duration of 0 ends on it.
  timeElapsed += engine::Time::deltaTime();
  const float t = ChangeProgress(timeElapsed, duration);
  col->size = Between(startScale, targetScale, t);
  if (t >= 1.f) {
    running = false;
    runtime().Destroy(this);
  }
}

void ChangeBoxColliderByTime::OnFirstFrame() {
  if (!boxCollider) boxCollider = GetComponent<engine::BoxVolume>();
  ChangeBoxCollider();
}

// Each call starts another routine from the box's present shape; one still running goes on writing
// as well.
void ChangeBoxColliderByTime::ChangeBoxCollider() { StartRoutine(Change()); }

engine::Routine ChangeBoxColliderByTime::Change() {
  // The routine keeps its own ref, so assigning boxCollider later does not redirect it. The ref is
  // tested again after each wait, because the box may be gone by then.
  engine::Ref<engine::BoxVolume> box = boxCollider;
  if (!box) co_return;
  const engine::Vector3 startSize = box->size;
  const engine::Vector3 startCenter = box->center;
  float elapsed = 0.f;
  while (elapsed < duration) {
    if (!box) co_return;
    const float t = ChangeProgress(elapsed, duration);
    box->size = Between(startSize, newSize, t);
    box->center = Between(startCenter, newCenter, t);
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (!box) co_return;
  // The loop stops short of the full change, so these writes land on the target exactly.
  box->size = newSize;
  box->center = newCenter;
}

void ChangeCollider::OnFirstFrame() { Invoke("ChangeSize", delay); }

void ChangeCollider::ChangeSize() {
  if (auto* box = GetComponent<engine::BoxVolume>()) box->size = newSize;
}

void IncreaseCollider::OnFirstFrame() { Invoke("IncreaseSize", time); }

void IncreaseCollider::IncreaseSize() {
  // Only the height changes; width and depth stay as they are.
  if (auto* box = GetComponent<engine::BoxVolume>()) box->size.y = kHeight;
}

void IncreaseCapsuleCollider::OnFirstFrame() {
  if (!capCollider) capCollider = GetComponent<engine::CapsuleVolume>();
  if (!capCollider) return;
  // The radius has to be saved before it is set to 0, since it is the goal that OnPhysicsStep
  // grows toward.
  originalSize = capCollider->radius;
  capCollider->radius = 0.f;
}

void IncreaseCapsuleCollider::OnPhysicsStep() {
  if (!capCollider) return;
  // With speed 0.1 and a goal of 1 the radius goes 0.1, 0.19, 0.271; the steps shrink and the
  // component goes on running.
  capCollider->radius += (originalSize - capCollider->radius) * engine::Mathf::Clamp01(speed);
}

// --- switches ---------------------------------------------------------------------------------

void DisableCollider::OnFirstFrame() { Invoke("Disable", time); }

void DisableCollider::Disable() {
  if (auto* volume = GetComponent<engine::Volume>()) volume->SetEnabled(false);
  // Listeners are called even when the object has no volume to switch off.
  onColliderDisable.Invoke();
}

void EnableCollider::OnFirstFrame() { Invoke("enableCollider", time); }

void EnableCollider::enableCollider() {
  // A weak player's attack keeps its volume as it is when the time comes.
  if (auto* side = GetComponent<ConfigAttackLayer>(); side && side->playerWeak) return;
  if (auto* volume = GetComponent<engine::Volume>()) volume->SetEnabled(true);
}

void DisableParticleCollition::OnFirstFrame() { Invoke("Disable", time); }

void DisableParticleCollition::Disable() {
  if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->collisionEnabled = false;
}

void DisableColliderOnCollition::OnContactEnter(engine::Volume& other) {
  const int layer = other.object().layer;
  // Contacts with anything outside the two fighter layers, or with the object's own side, are
  // ignored.
  if (layer != kGuestLayer && layer != kHostLayer) return;
  if (layer == object().layer) return;
  if (onlyByPlayers) {
    const auto* description = GetComponent<Description>();
    if (!description || description->Type != "Char") return;
  }
  if (col) col->SetEnabled(false);
}

void DisableColliderAnim::OnFirstFrame() { StartRoutine(FindFighter()); }

// Waits out the delay, then polls until the object has a side, since the layer decides whom to
// watch: a guest attack watches the host, any other the guest. The search runs once; if it finds
// no state machine, CheckAttack returns at once each time.
engine::Routine DisableColliderAnim::FindFighter() {
  co_await engine::WaitSeconds(delay);
  while (object().layer == kUnsetLayer) co_await engine::WaitSeconds(kWaitStep);
  engine::Object* watched = nullptr;
  if (object().layer == kGuestLayer) {
    if (HostPlayer::hostPlayer) watched = &HostPlayer::hostPlayer->object();
  } else if (GuestPlayer::guestPlayer) {
    watched = &GuestPlayer::guestPlayer->object();
  }
  anim = watched ? watched->GetComponent<engine::StateMachine>() : nullptr;
  InvokeRepeating("CheckAttack", 0.f, kCheckPeriod);
}

void DisableColliderAnim::CheckAttack() {
  if (!anim) return;
  const auto* description = anim->object().GetComponent<Description>();
  if (!description || description->element != "Light") return;
  auto* box = GetComponent<engine::BoxVolume>();
  if (!box) return;
  const engine::StateInfo state = anim->GetCurrentStateInfo(0);
  // Outside this attack the box is touched only if switchedOff_ shows that this component turned
  // it off, so a box switched off elsewhere stays off.
  if (!state.IsName("UpAttack2")) {
    // The box goes back on when the attack is left inside the window.
    if (switchedOff_) box->SetEnabled(true);
    switchedOff_ = false;
    return;
  }
  // Both bounds are exclusive. During the attack every check writes the box, on before and after
  // the window and off inside it.
  const bool off = state.normalizedTime > kOffFrom && state.normalizedTime < kOffUntil;
  box->SetEnabled(!off);
  switchedOff_ = off;
}

// OnFirstFrame does not reset timeElapsed, so a preset value skips that much of the change.
ENGINE_REFLECT(ChangeColliderScale) {
  Field("col", &ChangeColliderScale::col);
  Field("startScale", &ChangeColliderScale::startScale);
  Field("targetScale", &ChangeColliderScale::targetScale);
  Field("duration", &ChangeColliderScale::duration);
  Field("delay", &ChangeColliderScale::delay);
  Field("timeElapsed", &ChangeColliderScale::timeElapsed);
  Method("EnableDelay", &ChangeColliderScale::EnableDelay);
}
ENGINE_REFLECT(ChangeColliderCenter) {
  Field("col", &ChangeColliderCenter::col);
  Field("startCenter", &ChangeColliderCenter::startCenter);
  Field("targetCenter", &ChangeColliderCenter::targetCenter);
  Field("duration", &ChangeColliderCenter::duration);
  Field("delay", &ChangeColliderCenter::delay);
  Field("timeElapsed", &ChangeColliderCenter::timeElapsed);
  Method("EnableDelay", &ChangeColliderCenter::EnableDelay);
}
// Preset values of timeElapsed and running have no effect, because OnEnabled resets both.
ENGINE_REFLECT(ChangeColliderScale_LM) {
  Field("col", &ChangeColliderScale_LM::col);
  Field("startScale", &ChangeColliderScale_LM::startScale);
  Field("targetScale", &ChangeColliderScale_LM::targetScale);
  Field("duration", &ChangeColliderScale_LM::duration);
  Field("delay", &ChangeColliderScale_LM::delay);
  Field("timeElapsed", &ChangeColliderScale_LM::timeElapsed);
  Field("running", &ChangeColliderScale_LM::running);
  Method("StartScaling", &ChangeColliderScale_LM::StartScaling);
}
ENGINE_REFLECT(ChangeBoxColliderByTime) {
  Field("newCenter", &ChangeBoxColliderByTime::newCenter);
  Field("newSize", &ChangeBoxColliderByTime::newSize);
  Field("duration", &ChangeBoxColliderByTime::duration);
  Field("boxCollider", &ChangeBoxColliderByTime::boxCollider);
  Method("ChangeBoxCollider", &ChangeBoxColliderByTime::ChangeBoxCollider);
}
ENGINE_REFLECT(ChangeCollider) {
  Field("newSize", &ChangeCollider::newSize);
  Field("delay", &ChangeCollider::delay);
  Method("ChangeSize", &ChangeCollider::ChangeSize);
}
ENGINE_REFLECT(IncreaseCollider) {
  Field("time", &IncreaseCollider::time);
  Method("IncreaseSize", &IncreaseCollider::IncreaseSize);
}
// A preset originalSize is replaced by the capsule's own radius on the first frame.
ENGINE_REFLECT(IncreaseCapsuleCollider) {
  Field("capCollider", &IncreaseCapsuleCollider::capCollider);
  Field("originalSize", &IncreaseCapsuleCollider::originalSize);
  Field("speed", &IncreaseCapsuleCollider::speed);
}
ENGINE_REFLECT(DisableCollider) {
  Field("time", &DisableCollider::time);
  Field("onColliderDisable", &DisableCollider::onColliderDisable);
  Method("Disable", &DisableCollider::Disable);
}
ENGINE_REFLECT(EnableCollider) {
  Field("time", &EnableCollider::time);
  Method("enableCollider", &EnableCollider::enableCollider);
}
ENGINE_REFLECT(DisableParticleCollition) {
  Field("time", &DisableParticleCollition::time);
  Method("Disable", &DisableParticleCollition::Disable);
}
ENGINE_REFLECT(DisableColliderOnCollition) {
  Field("col", &DisableColliderOnCollition::col);
  Field("onlyByPlayers", &DisableColliderOnCollition::onlyByPlayers);
}
ENGINE_REFLECT(DisableColliderAnim) {
  Field("anim", &DisableColliderAnim::anim);
  Field("delay", &DisableColliderAnim::delay);
  Method("CheckAttack", &DisableColliderAnim::CheckAttack);
}
ENGINE_REFLECT(DistanceCollider) {}

}  // namespace vantor
