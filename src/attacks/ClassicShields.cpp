/*
 * Turns raise and lower calls into shield pictures, sounds and animation flags. A call to the air
 * shield only stores a direction, and its physics step does the work. The earth shield and the
 * front water shield also set the "Blocking" flag on the fighter's own state machine through a
 * shared helper. The water side flags have two kinds of writer: events such as those of
 * WaterShieldOff, and CheckShields, which overwrites them from the attack list at each run. The
 * leaf shield leaves its scaling to a ChangeSize on the shield object.
 */
#include "attacks/ClassicShields.h"

#include <string>

#include "attacks/AttacksManager.h"
#include "attacks/ChangeSize.h"
#include "attacks/LightWeapon.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Sides.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {

constexpr const char* kBlocking = "Blocking";
constexpr const char* kOn = "On";

// Fills the caller's ref on first use, so a raise that comes before OnFirstFrame still finds the
// state machine. While the ref is empty each call looks again.
engine::StateMachine* OwnMachine(const engine::Component& c, engine::Ref<engine::StateMachine>& anim) {
  if (!anim) anim = c.GetComponent<engine::StateMachine>();
  return anim.get();
}

void SetBlocking(const engine::Component& c, engine::Ref<engine::StateMachine>& anim, bool value) {
  if (auto* machine = OwnMachine(c, anim)) machine->SetBool(kBlocking, value);
}

// Tests the next state as well as the current one, so a transition into the hit already counts.
bool InBlockHit(const engine::StateMachine* machine) {
  if (!machine) return false;
  return machine->GetCurrentStateInfo(0).IsName("BlockHit") || machine->GetNextStateInfo(0).IsName("BlockHit");
}

}  // namespace

// --- AirShieldController ----------------------------------------------------------------------

void AirShieldController::OnFirstFrame() { anim = GetComponent<engine::StateMachine>(); }

// Each call sets one direction and clears the other, so a raise cancels a lowering under way and
// growth goes on from the size reached.
void AirShieldController::shieldOn() {
  IncreaseSize = true;
  DecreaseSize = false;
}

void AirShieldController::shieldOff() {
  IncreaseSize = false;
  DecreaseSize = true;
}

// Each step covers a fixed share of the remaining way, so the change slows near its goal: with
// speed 0.1 a size of 0.6 goes to 0.64, then 0.676. Only y decides whether a step is due, while
// all three axes move.
void AirShieldController::OnPhysicsStep() {
  engine::Object* s = shield.get();
  if (!s) return;
  engine::Transform& t = s->transform();
  auto* audio = s->GetComponent<engine::AudioSource>();
  if (t.localScale().y < 1.f && IncreaseSize) {
    // Lowering ends by switching the object off, so raising has to switch it on again.
    s->SetActive(true);
    t.SetLocalScale(t.localScale() + (engine::Vector3::one() - t.localScale()) * engine::Mathf::Clamp01(speed));
    if (audio && audio->volume() < kFullVolume) audio->SetVolume(audio->volume() + kVolumeUp);
  }
  if (t.localScale().y > 0.f && DecreaseSize) {
    // The goal must stay below kOffBelow, or the shrinking size would never pass the switch-off
    // mark. From 1 with dspeed 0.05 the size goes 0.98, 0.961 and so on, and falls below 0.7 after
    // about 28 steps.
    const engine::Vector3 lowered = engine::Vector3::one() * kLoweredSize;
    t.SetLocalScale(t.localScale() + (lowered - t.localScale()) * engine::Mathf::Clamp01(dspeed));
    if (audio) audio->SetVolume(audio->volume() - kVolumeDown);
    // During a block hit the shield stays on; DecreaseSize stays set too, so the test is made
    // again at the next step.
    if (t.localScale().y < kOffBelow && !InBlockHit(anim.get())) {
      s->SetActive(false);
      // Ends the lowering and leaves the size just under 0.7, where the next raise begins.
      DecreaseSize = false;
      if (audio) audio->SetVolume(0.f);
    }
  }
}

// --- WaterShieldController --------------------------------------------------------------------

void WaterShieldController::OnFirstFrame() {
  anim = GetComponent<engine::StateMachine>();
  // The method is named by a string, so renaming CheckShields means changing it here too.
  InvokeRepeating("CheckShields", kCheckPeriod, kCheckPeriod);
}

void WaterShieldController::CheckShields() {
  AttacksManager* attacks = AttacksManager::i.get();
  // Without an attack manager both flags keep their last values.
  if (!attacks) return;
  const int layer = object().layer;
  bool left = false;
  bool right = false;
  for (const auto& attack : attacks->GetOwnAttacks(layer)) {
    // A shield already marked for destruction no longer counts, even while it is still listed.
    if (!attack || attack->destroyPending() || attack->layer != layer) continue;
    // Names are compared whole, so the spawned object must keep its "(Clone)" ending.
    if (attack->name == kLeftShieldName) left = true;
    if (attack->name == kRightShieldName) right = true;
  }
  // Each flag follows its own shield: a flag left set after its shield is gone would keep the
  // CPU from attacking on that side for no reason.
  LeftShieldOn = left;
  RightShieldOn = right;
}

void WaterShieldController::SetFront(bool on) {
  engine::Log::Info(on ? "FrontShield on" : "FrontShield off");
  if (FrontShield)
    if (auto* front = FrontShield->GetComponent<engine::StateMachine>()) front->SetBool(kOn, on);
  // Has to come before the dust test, which returns early; below it, a fighter without dust would
  // never get the flag.
  SetBlocking(*this, anim, on);
  if (!dust) return;
  // Asking isEmitting first keeps a repeated raise from calling Play on dust that is already
  // emitting.
  if (on && !dust->isEmitting()) dust->Play();
  if (!on && dust->isEmitting()) dust->Stop();
}

void WaterShieldController::shieldOn() { SetFront(true); }

void WaterShieldController::shieldOff() { SetFront(false); }

// Shows the shield object only; LeftShieldOn is a separate flag and does not change here.
void WaterShieldController::WLeftShieldOn() {
  if (LeftShield) LeftShield->SetActive(true);
}

void WaterShieldController::WLeftShieldOff() {
  if (LeftShield) LeftShield->SetActive(false);
}

// --- WaterShieldOff ---------------------------------------------------------------------------

void WaterShieldOff::SetFlag(bool value) {
  // The object's own name tells which side it guards; under any other name the event changes
  // nothing.
  const bool left = object().name == WaterShieldController::kLeftShieldName;
  const bool right = object().name == WaterShieldController::kRightShieldName;
  if (!left && !right) return;
  engine::Object* fighter = nullptr;
  if (object().layer == kGuestLayer && GuestPlayer::guestPlayer)
    fighter = &GuestPlayer::guestPlayer->object();
  else if (object().layer == kHostLayer && HostPlayer::hostPlayer)
    fighter = &HostPlayer::hostPlayer->object();
  // The fighter stays null when the layer belongs to neither side or that side's player is not
  // set, and the event is then dropped.
  auto* shields = fighter ? fighter->GetComponent<WaterShieldController>() : nullptr;
  if (!shields) return;
  (left ? shields->LeftShieldOn : shields->RightShieldOn) = value;
}

// --- ShieldController (Earth) -----------------------------------------------------------------

void ShieldController::OnFirstFrame() { anim = GetComponent<engine::StateMachine>(); }

void ShieldController::Set(bool on) {
  // The shield is the fighter's fourth child; a template without it only loses the picture.
  engine::Transform* child = transform().GetChild(kShieldChild);
  // Looked up by position on every call, so a child inserted before index 3 would put another
  // object in the shield's place.
  auto* shield = child ? child->object().GetComponent<engine::StateMachine>() : nullptr;
  if (shield)
    shield->SetBool(kOn, on);
  else
    engine::Log::Warning("ShieldController on '" + object().name + "': no state machine on child " +
                         std::to_string(kShieldChild) + "; no shield shown");
  SetBlocking(*this, anim, on);
}

// --- ShieldMannager (Fire) --------------------------------------------------------------------

void ShieldMannager::OnFirstFrame() {
  anim = GetComponent<engine::StateMachine>();
  // Brings the effect in line with On, which starts out false.
  if (shield) shield->Stop();
}

void ShieldMannager::shieldOn() {
  // Without this test a repeated raise would start the sound again from the beginning.
  if (On) return;
  if (sound) {
    sound->SetVolume(0.3f);
    sound->SetPitch(1.f);
    sound->Play();
  }
  if (shield) shield->Play();
  On = true;
}

void ShieldMannager::shieldOff() {
  // On starts false, so a lower before the first raise makes no sound.
  if (!On) return;
  if (sound) {
    // One audio source serves both directions, so each sets its own volume and pitch before
    // playing; lowering is quieter and higher.
    sound->SetVolume(0.2f);
    sound->SetPitch(1.5f);
    sound->Play();
  }
  if (shield) shield->Stop();
  On = false;
}

// --- LightShieldManager -----------------------------------------------------------------------

void LightShieldManager::OnFirstFrame() {
  anim = GetComponent<engine::StateMachine>();
  if (shield) shield->Stop();
}

void LightShieldManager::shieldOn() {
  if (On) return;
  if (weapon) weapon->LightShield();
  if (sound) sound->Play();
  if (shield) shield->Play();
  On = true;
}

void LightShieldManager::shieldOff() {
  if (!On) return;
  if (weapon) weapon->DarkShield();
  // Unlike the fire shield, which plays its sound again on lowering, this one ends it.
  if (sound) sound->Stop();
  if (shield) shield->Stop();
  On = false;
}

// --- LeafShieldController ---------------------------------------------------------------------

void LeafShieldController::ChangeTo(engine::Vector3 size) {
  // The change runs with the delay and duration of the shield's own ChangeSize, whose destroyAtEnd
  // must stay off if the shield is to rise again. A lower during a raise leaves two routines
  // writing the scale, and the one that ends last decides the size.
  if (!leafShield) return;
  if (auto* change = leafShield->GetComponent<ChangeSize>()) change->ChangeSizeTo(size);
}

void LeafShieldController::ShieldOn() { ChangeTo(leafSize); }

// Shrinks to nothing but leaves the object active, which ChangeSizeTo requires before it will
// start the next raise.
void LeafShieldController::ShieldOff() { ChangeTo(engine::Vector3::zero()); }

// Plays the hit on every leaf and one burst for the whole shield; the size is not touched.
void LeafShieldController::ShieldHit() {
  for (const auto& leaf : leafAnimatorList)
    if (leaf) leaf->Play("Hit");
  if (leafShieldExplotion) leafShieldExplotion->Play();
}

ENGINE_REFLECT(AirShieldController) {
  Field("shield", &AirShieldController::shield);
  Field("IncreaseSize", &AirShieldController::IncreaseSize);
  Field("DecreaseSize", &AirShieldController::DecreaseSize);
  Field("speed", &AirShieldController::speed);
  Field("dspeed", &AirShieldController::dspeed);
  Field("anim", &AirShieldController::anim);
  Method("shieldOn", &AirShieldController::shieldOn);
  Method("shieldOff", &AirShieldController::shieldOff);
}
// CheckShields is registered under the same name that InvokeRepeating asks for.
ENGINE_REFLECT(WaterShieldController) {
  Field("anim", &WaterShieldController::anim);
  Field("RightShield", &WaterShieldController::RightShield);
  Field("LeftShield", &WaterShieldController::LeftShield);
  Field("FrontShield", &WaterShieldController::FrontShield);
  Field("dust", &WaterShieldController::dust);
  Field("RightShieldOn", &WaterShieldController::RightShieldOn);
  Field("LeftShieldOn", &WaterShieldController::LeftShieldOn);
  Method("CheckShields", &WaterShieldController::CheckShields);
  Method("shieldOn", &WaterShieldController::shieldOn);
  Method("shieldOff", &WaterShieldController::shieldOff);
  Method("WLeftShieldOn", &WaterShieldController::WLeftShieldOn);
  Method("WLeftShieldOff", &WaterShieldController::WLeftShieldOff);
  Method("ActiveLeftShield", &WaterShieldController::ActiveLeftShield);
  Method("ActiveRightShield", &WaterShieldController::ActiveRightShield);
  Method("DeactiveLeftShield", &WaterShieldController::DeactiveLeftShield);
  Method("DeactiveRightShield", &WaterShieldController::DeactiveRightShield);
}
// SetFlag is private, and these two wrappers are its only callers.
ENGINE_REFLECT(WaterShieldOff) {
  Method("ActivateShield", &WaterShieldOff::ActivateShield);
  Method("DeactivateShield", &WaterShieldOff::DeactivateShield);
}
ENGINE_REFLECT(ShieldController) {
  Field("anim", &ShieldController::anim);
  Method("shieldOn", &ShieldController::shieldOn);
  Method("shieldOff", &ShieldController::shieldOff);
}
ENGINE_REFLECT(ShieldMannager) {
  Field("anim", &ShieldMannager::anim);
  Field("shield", &ShieldMannager::shield);
  Field("sound", &ShieldMannager::sound);
  Field("On", &ShieldMannager::On);
  Method("shieldOn", &ShieldMannager::shieldOn);
  Method("shieldOff", &ShieldMannager::shieldOff);
}
ENGINE_REFLECT(LightShieldManager) {
  Field("anim", &LightShieldManager::anim);
  Field("shield", &LightShieldManager::shield);
  Field("sound", &LightShieldManager::sound);
  Field("On", &LightShieldManager::On);
  Field("weapon", &LightShieldManager::weapon);
  Method("shieldOn", &LightShieldManager::shieldOn);
  Method("shieldOff", &LightShieldManager::shieldOff);
}
ENGINE_REFLECT(LeafShieldController) {
  Field("leafShield", &LeafShieldController::leafShield);
  Field("leafAnimatorList", &LeafShieldController::leafAnimatorList);
  Field("leafSize", &LeafShieldController::leafSize);
  Field("leafShieldExplotion", &LeafShieldController::leafShieldExplotion);
  Method("ShieldOn", &LeafShieldController::ShieldOn);
  Method("ShieldOff", &LeafShieldController::ShieldOff);
  Method("ShieldHit", &LeafShieldController::ShieldHit);
}

}  // namespace vantor
