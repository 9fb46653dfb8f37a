/*
 * Turns contacts with attack volumes into damage, reaction animations, HUD updates and network
 * messages. A contact runs through TrackContact, ReceiveHit and AcceptsHit to ChooseReaction,
 * which settles the attack's keyword and direction and picks one reaction. Outside the awakened
 * branch the meter `Damage` is raised before the reaction reads it, so the order of these calls
 * decides which band a hit falls in. Online, the fighter's owner judges the hit and sends the
 * results, which the remote-call handlers apply on the receiving clients. Shield wear is a second,
 * separate counter with its own break and restore cycle.
 */
#include "core/DamageOnCollision.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "attacks/AttacksManager.h"
#include "attacks/AuraController.h"
#include "attacks/CameraShake.h"
#include "attacks/ColliderBehaviours.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/GameEvents.h"
#include "attacks/ShadowHand.h"
#include "attacks/SpecialAtk.h"
#include "core/AnimationMovement.h"
#include "core/AnimatorStatesManager.h"
#include "core/ButtonsController.h"
#include "core/ColliderController.h"
#include "core/Description.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/HostPlayer.h"
#include "core/StatsController.h"
#include "core/SystemManager.h"
#include "core/Utilities.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Shapes.h"
#include "engine/reflect/Reflection.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

// Reaction states of the fighter's machine.
constexpr const char* kBlockHit = "BlockHit";
constexpr const char* kHit1 = "hit1";
constexpr const char* kHit2 = "hit2";
constexpr const char* kFall3 = "Fall 3";
constexpr const char* kHitBlocking = "hitBlocking";
constexpr const char* kHitBackFlip = "hitBackFlip";
constexpr const char* kBackHit = "BackHit";
constexpr const char* kPrisonFree = "PrisonFree";
constexpr const char* kFreeze = "Freeze";

// Keywords the direction of a hit replaces.
constexpr const char* kRightAttack = "RightAttack";
constexpr const char* kLeftAttack = "LeftAttack";

// Straight-back knock-back of a blocked or light hit.
constexpr float kPushBack = -0.17f;
constexpr float kLightPushBack = -0.14f;
// The Air fighter's dodges.
constexpr float kDodgeNear = 0.2f;
constexpr float kDodgeFar = 0.3f;
constexpr float kBackDodgeNear = 0.15f;
constexpr float kBackDodgeFar = 0.2f;

// Meter bands.
constexpr float kLowMeter = 5.f;
constexpr float kMidMeter = 10.f;
constexpr float kHighMeter = 30.f;
// Applies to weak fighters only: past 20 they fall, whatever state they are in.
constexpr float kWeakFallMeter = 20.f;

// Longest keyword or object name taken from an attack (content texts are short words).
constexpr size_t kMaxText = 200;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// --- set-up and contacts -------------------------------------------------------------------------

void DamageOnCollision::OnCreated() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
  if (!anim) engine::Log::Error("DamageOnCollision on '" + object().name + "': the fighter has no state machine");
  // Keywords in this list still get their reaction but raise no damage event; this one is added to
  // the entries the reflected field may already hold.
  onDamageEventExeptions.emplace_back("branchPrison");
}

// True when `other` overlaps at least one of the fighter's own trigger volumes that is in the
// world. Solid volumes are skipped, so touching the body alone is not a hit.
bool DamageOnCollision::InHurtBox(const engine::Volume& other) const {
  const engine::WorldShape theirs = other.worldShape();
  // Asked on every contact step: the components are read in place rather than copied to a list.
  for (const auto& c : object().components()) {
    const auto* own = dynamic_cast<const engine::Volume*>(c.get());
    if (!own || !own->isTrigger || !own->inWorld()) continue;
    if (engine::Overlap(own->worldShape(), theirs)) return true;
  }
  return false;
}

// Runs on enter and on stay, so a volume that meets the solid body first and reaches the hurt box
// later still hits. `inside_` holds the volumes now in the hurt box: one is added on arrival,
// ignored while it stays and dropped when it leaves, so an attack hits once per visit and can hit
// again after leaving.
void DamageOnCollision::TrackContact(engine::Volume& other) {
  if (!other.isTrigger || &other.object() == &object()) return;
  // References to volumes destroyed while inside have become empty; they are purged here so that
  // they do not pile up.
  std::erase_if(inside_, [](const engine::Ref<engine::Volume>& v) { return !v; });
  auto it = std::find_if(inside_.begin(), inside_.end(),
                         [&other](const engine::Ref<engine::Volume>& v) { return v.get() == &other; });
  if (!InHurtBox(other)) {
    if (it != inside_.end()) inside_.erase(it);
    return;
  }
  if (it != inside_.end()) return;  // already hit on the way in
  // Recorded before the hit is judged, so an attack that AcceptsHit turns down is not tried again
  // on the next contact step; it has to leave the hurt box first.
  inside_.emplace_back(&other);
  ReceiveHit(other.object());
}

void DamageOnCollision::OnContactEnter(engine::Volume& other) { TrackContact(other); }
void DamageOnCollision::OnContactStay(engine::Volume& other) { TrackContact(other); }

void DamageOnCollision::OnContactExit(engine::Volume& other) {
  std::erase_if(inside_, [&other](const engine::Ref<engine::Volume>& v) { return !v || v.get() == &other; });
}

// --- queries -------------------------------------------------------------------------------------

bool DamageOnCollision::Flag(std::string_view name) const { return anim && anim->GetBool(name); }

void DamageOnCollision::SetFlag(std::string_view name, bool value) {
  if (anim) anim->SetBool(name, value);
}

std::string DamageOnCollision::CurrentState() const { return anim ? anim->GetCurrentStateInfo(0).name : std::string(); }

// Checks the target of a running transition as well as the current state, so a guard already holds
// while the machine is blending into the state.
bool DamageOnCollision::InOrEntering(std::string_view state) const {
  if (!anim) return false;
  return anim->GetCurrentStateInfo(0).IsName(state) || anim->GetNextStateInfo(0).IsName(state);
}

bool DamageOnCollision::Awakened() const {
  const auto* hub = GetComponent<AnimatorStatesManager>();
  return hub && hub->awakening;
}

bool DamageOnCollision::IsMain() const { return AnimatorStatesManager::IsMainFighter(object()); }
bool DamageOnCollision::Online() const { return GameController::OnlineBattle(); }
bool DamageOnCollision::OwnsThisFighter() const { return mp::Active().IsMine(object()); }

std::string DamageOnCollision::Element() const {
  const auto* description = GetComponent<Description>();
  return description ? description->element : std::string();
}

// A grab already marked for destruction is passed over, so it cannot be set off a second time.
engine::Object* DamageOnCollision::ShadowGrab() const {
  for (engine::Transform* child : object().transform().children())
    if (child->object().name == kShadowGrabName && !child->object().destroyPending()) return &child->object();
  return nullptr;
}

// An object that is not the main character gets the main character as its counterpart; without a
// controller the result is null.
engine::Object* DamageOnCollision::OtherFighter() const {
  GameController* controller = GameController::i.get();
  if (!controller) return nullptr;
  if (controller->MainCharacter.get() == &object()) return controller->OpponentCharacter.get();
  return controller->MainCharacter.get();
}

// Takes 1 off the strength for a raised shield and adds 1 for each of the bounds 5, 10 and 30 that
// the meter exceeds. Strength 2 on a shield at meter 12 gives 2 - 1 + 1 + 1 = 3. The comparisons
// are strict, so a meter of exactly 5 adds nothing. HitLevelReaction compares the result with
// whole numbers, so a level such as 1.5 ends in its last case, the fall.
float DamageOnCollision::HitLevel(float strength, bool blocking, float meter) {
  float level = strength;
  if (blocking) level -= 1.f;
  if (meter > kLowMeter) level += 1.f;
  if (meter > kMidMeter) level += 1.f;
  if (meter > kHighMeter) level += 1.f;
  return level;
}

// Picks the next reaction from the present state, so that hits in a row move along a chain instead
// of replaying one clip: "Fall 3" leads to "hit2", then "hitBackFlip", then "hit1", and from there
// strength decides between "hitBlocking" and "hit2". A meter above 20 overrides the chain with a
// fall.
std::string DamageOnCollision::WeakReactionFor(std::string_view current, float strength, float meter) {
  if (meter > kWeakFallMeter) return kFall3;
  if (current == "Fall 3" || current == "Stand 1" || current == "StandFast") return kHit2;
  if (current == "hit2" || current == "Kip" || current == "StandUp") return kHitBackFlip;
  if (current == "hitBackFlip") return kHit1;
  if (current == "hit1") return strength < 3.f ? kHitBlocking : kHit2;
  if (current == "hitBlocking") return kHit1;
  return strength < 2.f ? kHitBlocking : kHitBackFlip;
}

// --- the hit pipeline ----------------------------------------------------------------------------

bool DamageOnCollision::AcceptsHit(engine::Object& attack) {
  // Online, only the owner's client judges a hit, so one blow is not counted once per machine; the
  // others learn the result through remote calls.
  if (Online() && !OwnsThisFighter()) return false;
  if (InOrEntering("FallingToLanding") || InOrEntering("Falling")) return false;
  if (!attack.CompareTag(kAttackTag)) return false;
  if (anim && anim->GetCurrentStateInfo(0).IsName("Special") && Element() == "Leaf") return false;
  if (InOrEntering("Awakening")) return false;
  // A hit that gets this far sets off a shadow grab holding the fighter and may still be applied
  // itself. This comes before the last check, so a hit refused there has set off the grab all the
  // same.
  if (ShadowGrab()) {
    DestroyShadowHandGrab();
    if (Online()) mp::Active().Send(*this, mp::Target::Others, "DestroyShadowHandGrab");
  }
  if (anim) {
    // A fighter carrying this component cannot be hit in the middle of "UpAttack2": at a
    // normalised time of 0.4 the hit is refused, at exactly 0.2 or 0.6 it counts.
    const bool disablesCollider = GetComponent<DisableColliderAnim>() != nullptr;
    const engine::StateInfo state = anim->GetCurrentStateInfo(0);
    if (disablesCollider && state.IsName("UpAttack2") && state.normalizedTime > 0.2f && state.normalizedTime < 0.6f)
      return false;
  }
  return true;
}

void DamageOnCollision::ReceiveHit(engine::Object& attack) {
  if (mp::Active().IsSpectator()) return;
  if (!AcceptsHit(attack)) return;
  const Description* description = attack.GetComponent<Description>();
  // Falls back to a card higher up, for attacks whose volume sits on a child object.
  if (!description) description = attack.GetComponentInParent<Description>();
  if (!description) {
    engine::Log::Error("DamageOnCollision on '" + object().name + "': attack '" + attack.name +
                       "' has no Description; hit ignored");
    return;
  }
  const float strength = description->Damage;
  // A strength that is not a number would fail each level comparison in HitLevelReaction and end
  // as the heaviest reaction, the fall.
  if (!Finite(strength)) {
    engine::Log::Error("DamageOnCollision on '" + object().name + "': attack '" + attack.name +
                       "' has a strength that is not a number; hit ignored");
    return;
  }
  const std::string keyword = description->effect.substr(0, kMaxText);
  const std::string attackName = attack.name.substr(0, kMaxText);
  const float distance = engine::Vector3::Distance(attack.transform().position(), transform().position());
  // Taken before the reaction: a reaction may remove the attack's object or its card.
  const bool raiseEvent = std::find(onDamageEventExeptions.begin(), onDamageEventExeptions.end(), keyword) ==
                          onDamageEventExeptions.end();
  ChooseReaction(strength, keyword, attackName, distance, &attack);
  // Excepted keywords end here, after their reaction has played; for the others the event is
  // raised on this client and, online, on the other clients too.
  if (!raiseEvent) return;
  onDamageRecived.Invoke();
  if (Online()) mp::Active().Send(*this, mp::Target::Others, "InvokeOnDamageOnline");
}

// Works in two stages. First the direction is settled: an empty, left or right keyword is worked
// out anew from the headings, "Pos" is worked out from the relative position, "Front" is cleared,
// and other words stay. Then an awakened fighter hit with a strength below 4 takes the milder
// branch, while other hits cost a meter step and go on to the keyword, weak or level reaction, in
// that order of preference.
void DamageOnCollision::ChooseReaction(float strength, std::string keyword, const std::string& attackName,
                                       float distance, const engine::Object* attack) {
  // Leaves before the meter step, so neither damage nor animation follows; the caller still raises
  // the damage event unless "No" is among the exceptions.
  if (keyword == "No") return;
  const bool frozen = CurrentState() == kFreeze;
  if (keyword.empty() || keyword == kRightAttack || keyword == kLeftAttack) {
    keyword.clear();
    // While the fighter is frozen, or when there is no attack object, the keyword stays empty and
    // the hit is handled as one from the front.
    if (!frozen && attack) {
      // From the attack's heading to the fighter's: the same heading means a blow from behind.
      // Compared to a thousandth of a degree, so that a heading at exactly 45 or 135 degrees
      // falls where the rules put it whatever the rounding of the rotations.
      const float delta = std::round(engine::Vector3::SignedAngle(attack->transform().forward(), transform().forward(),
                                                                  engine::Vector3::up()) *
                                     1000.f) /
                          1000.f;
      // A difference of 20 degrees is a hit from behind, 90 one from the right, -90 one from the
      // left, and 180, face to face, leaves the keyword empty. Because this test takes everything
      // below 45 first, the bound of 40 in the next two matters only for exactly 45 and -45, which
      // count as side hits.
      if (std::fabs(delta) < 45.f)
        keyword = kBackHit;
      else if (delta > 40.f && delta < 135.f)
        keyword = kRightAttack;
      else if (delta > -135.f && delta < -40.f)
        keyword = kLeftAttack;
    }
  } else if (keyword == "Pos") {
    keyword.clear();
    if (attack) {
      const std::string where =
          Utilities::GetRelativePositionByAngle(transform(), attack->transform(), frontBackRatio, frontRatio);
      // The sides cross over here and again in SideReaction: "Left" becomes the right attack,
      // which in turn plays one of the "LeftHit" clips.
      if (where == "Behind")
        keyword = kBackHit;
      else if (where == "Left")
        keyword = kRightAttack;
      else if (where == "Right")
        keyword = kLeftAttack;
    }
  } else if (keyword == "Front") {
    // An empty keyword passes the hit on to the weak or level reaction.
    keyword.clear();
  }

  // This branch returns before the general meter step, so a straight hit on a raised shield costs
  // nothing and one without a shield costs a single step. Only the left and right keywords count
  // here; others, such as "freeze" or a hit from behind, are treated as a plain hit. From strength
  // 4 on, an awakened fighter takes the ordinary path.
  if (Awakened() && strength < 4.f) {
    Shake(4.f, 3.f);
    if (keyword == kRightAttack) {
      SideReaction(Side::Right, strength);
    } else if (keyword == kLeftAttack) {
      SideReaction(Side::Left, strength);
    } else if (Flag("Blocking")) {
      KnockBack(0.f, strength == 1.f ? kLightPushBack : kPushBack);
      PlayHitAnimation(kBlockHit);
    } else {
      GetDamage(kMeterStep);
      PlayHitAnimation(strength == 1.f ? kHitBlocking : kHit1);
      DestroyShield();
    }
    return;
  }

  // Taken before the choice below, so the reactions compare their bands with the meter as already
  // raised by this hit.
  GetDamage(kMeterStep);
  if (!keyword.empty()) {
    KeywordReaction(keyword, strength, attackName, distance);
    Shake(4.f, 3.f);
  } else if (Flag("Weak")) {
    WeakAnimation(strength);
    Shake(4.f, 3.f);
  } else {
    HitLevelReaction(strength);
  }
}

// A raised shield either holds or breaks. Strength 2 at a meter of 3 gives level 1 and is blocked;
// at a meter of 7 it gives level 2, so "hit1" plays, the shield breaks and two further meter steps
// follow, one for the break and one for the open hit.
void DamageOnCollision::HitLevelReaction(float strength) {
  // Read before the reaction plays: playing it from the block state lowers the shield at once
  // (the block state's exit hook), and the break below is decided on the shield that was up.
  bool shieldUp = Flag("Blocking");
  const float level = HitLevel(strength, shieldUp, Damage);
  const bool blocked = level == 0.f || (level == 1.f && shieldUp);
  if (blocked) {
    // A blocked (or level 0) hit only pushes the fighter back into "BlockHit".
    KnockBack(0.f, kPushBack);
    PlayHitAnimation(kBlockHit);
  } else if (level == 1.f || level == 2.f) {
    PlayHitAnimation(kHit1);
  } else if (level == 3.f) {
    PlayHitAnimation(kHit2);
  } else {
    PlayHitAnimation(kFall3);
  }
  if (level > 1.f && shieldUp) {
    ShieldExplotion();
    SetFlag("Blocking", false);
    // The local copy is cleared as well, so that the early return for a held shield is not taken
    // and the hit goes on to cost its open-hit step.
    shieldUp = false;
    Shake(4.f, 3.f);
    GetDamage(kMeterStep);
  }
  // A shield that held costs no more than the step ChooseReaction has already taken.
  if (shieldUp) {
    Shake(4.f, 2.f);
    return;
  }
  GetDamage(kMeterStep);
  if (level <= 1.f) Shake(5.f, 2.f);
  if (level > 2.f)
    Shake(6.f, 4.f);
  else
    Shake(4.f, 3.f);
}

// Maps the keyword to its reaction, with the meter already raised by ChooseReaction. "hit12" and
// "hit23" play the lighter clip below their bound and the heavier one from the bound on: "hit12"
// gives "hit1" at 9.9 and "hit2" at 10, while "hit23" changes over at 5.
void DamageOnCollision::KeywordReaction(const std::string& k, float strength, const std::string& attackName,
                                        float distance) {
  if (k == "hit1" || k == "hit2" || k == "dizzy" || k == "hitBlocking") {
    PlayHitAnimation(k);
  } else if (k == "poison") {
    PlayHitAnimation("cof");
  } else if (k == "fall3") {
    PlayHitAnimation(kFall3);
  } else if (k == "flip") {
    PlayHitAnimation(kHitBackFlip);
  } else if (k == "branchPrison") {
    PlayHitAnimation(kPrisonFree);
  } else if (k == "hit12") {
    PlayHitAnimation(Damage < kMidMeter ? kHit1 : kHit2);
  } else if (k == "hit23") {
    PlayHitAnimation(Damage < kLowMeter ? kHit2 : kFall3);
  } else if (k == "NoHit") {
    // A weak fighter keeps its present animation; otherwise the choice is the same as for "hit12".
    if (!Flag("Weak")) PlayHitAnimation(Damage < kMidMeter ? kHit1 : kHit2);
  } else if (k == kRightAttack) {
    SideReaction(Side::Right, strength);
  } else if (k == kLeftAttack) {
    SideReaction(Side::Left, strength);
  } else if (k == kBackHit) {
    BackReaction(strength);
  } else if (k == "freeze") {
    FreezeReaction(attackName);
  } else if (k == "prison") {
    PrisonReaction(distance);
  } else if (k == "ShadowTramp") {
    ShadowTrampReaction();
  }
  // Any other keyword: the meter step already taken is all.
}

// Has three outcomes. A strength above 2 plays the heavy clip unless the fighter is awakened. A
// blocking "Air" fighter dodges instead while its meter is below 10, or at any meter when
// awakened. In the remaining cases the meter picks the light or heavy clip and a further meter
// step is taken; the first two outcomes return before that step.
void DamageOnCollision::SideReaction(Side side, float strength) {
  // A blow from the right throws the fighter to its left ("LeftHit..."), and the other way round.
  const bool right = side == Side::Right;
  const char* light = right ? "LeftHit" : "RightHit";
  const char* heavy = right ? "LeftHit2" : "RightHit2";
  const bool awakened = Awakened();
  if (strength > 2.f && !awakened) {
    PlayHitAnimation(heavy);
    return;
  }
  if (Element() == "Air" && Flag("Blocking")) {
    // The drift is 0.2 below a meter of 5 or when awakened and 0.3 from 5 up to 10; from 10 on the
    // dodge fails and the heavy clip plays.
    float drift;
    if (Damage < kLowMeter || awakened)
      drift = kDodgeNear;
    else if (Damage < kMidMeter)
      drift = kDodgeFar;
    else {
      PlayHitAnimation(heavy);
      return;
    }
    // The sign carries the direction: a blow from the right gives a negative sideways drift, in
    // keeping with the "LeftHit" clips.
    if (right) drift = -drift;
    const auto* movement = GetComponent<AnimationMovement>();
    // The fallback of 1 only feeds the calculation; without a movement component KnockBack does
    // nothing.
    const float distance = movement ? movement->DistanceFromPlayer() : 1.f;
    KnockBack(drift, AnimationMovement::BackDriftFor(drift, distance));
    ShieldExplotion();
    PlayHitAnimation(kBlockHit);
    return;
  }
  PlayHitAnimation(Damage < kLowMeter || awakened ? light : heavy);
  GetDamage(kMeterStep);
}

// Follows the same pattern as SideReaction, but there is one clip for both weights and the dodge
// of a blocking "Air" fighter does not fail at a high meter. It only grows from 0.15 to 0.2 at a
// meter of 5, and its sign is positive, opposite to the push of a blocked frontal hit.
void DamageOnCollision::BackReaction(float strength) {
  const bool awakened = Awakened();
  if (strength > 2.f && !awakened) {
    PlayHitAnimation(kBackHit);
    return;
  }
  if (Element() == "Air" && Flag("Blocking")) {
    KnockBack(0.f, Damage < kLowMeter || awakened ? kBackDodgeNear : kBackDodgeFar);
    ShieldExplotion();
    PlayHitAnimation(kBlockHit);
    return;
  }
  PlayHitAnimation(kBackHit);
  GetDamage(kMeterStep);
}

void DamageOnCollision::WeakAnimation(float strength) {
  PlayHitAnimation(WeakReactionFor(CurrentState(), strength, Damage));
}

// Two attack names can freeze the fighter; with another name nothing happens beyond the meter step
// already taken. The up attack is stopped by a shield while the meter is below 10 and becomes an
// ordinary hit while `unfrozable` is set; the special checks neither. A fighter already frozen is
// left alone, which also keeps a second watch from starting.
void DamageOnCollision::FreezeReaction(const std::string& attackName) {
  if (CurrentState() == kFreeze) return;
  if (attackName == kFreezeUpAttack) {
    if (Flag("Blocking") && Damage < kMidMeter) {
      KnockBack(0.f, kPushBack);
    } else if (unfrozable) {
      PlayHitAnimation(Damage < kMidMeter ? kHit1 : kHit2);
    } else {
      GetDamage(kMeterStep);
      if (anim) anim->SetTrigger(FighterParam::kFreeze);
      StartRoutine(FreezeWatch());
    }
  } else if (attackName == kFreezeSpecial) {
    if (anim) anim->SetTrigger(FighterParam::kFreeze);
    StartRoutine(FreezeWatch());
    DropAllAtks();
    const bool othersFighter = Online() ? !OwnsThisFighter() : !object().CompareTag(kHostTag);
    if (othersFighter && SpecialAtk::specialAtk) SpecialAtk::specialAtk->ResetCharge();
  }
}

// Checks a frozen fighter once a frame and plays "hit1" on it when the other fighter is weak,
// which ends the freeze early. The first wait gives the trigger time to bring the machine into
// "Freeze"; without it the loop could find another state and end at once.
engine::Routine DamageOnCollision::FreezeWatch() {
  co_await engine::WaitSeconds(kFreezeWatchDelay);
  while (CurrentState() == kFreeze) {
    engine::Object* other = OtherFighter();
    auto* otherAnim = other ? other->GetComponent<engine::StateMachine>() : nullptr;
    if (otherAnim && otherAnim->GetBool(FighterParam::kWeak)) PlayHitAnimation(kHit1);
    co_await engine::NextFrame();
  }
}

// Holds the fighter only within the catch distance and while `unTrap` is 0. Being caught raises it
// to 1, so a second trap within kUnTrapSeconds throws the fighter back instead of holding it
// again. Being thrown back sets it to 0 at once, so the trap after that can catch.
void DamageOnCollision::PrisonReaction(float distance) {
  if (distance <= kPrisonCatchDistance && unTrap <= 0.f) {
    PlayHitAnimation(kPrisonFree);
    if (GameEvents::i) GameEvents::i->PlayerPrisonTrap(object().layer);
    unTrap += 1.f;
    Invoke("RecoverUnTrap", kUnTrapSeconds);
  } else {
    if (GameEvents::i) GameEvents::i->PlayerPrisonHit(object().layer);
    PlayHitAnimation(kHitBackFlip);
    unTrap = 0.f;
  }
}

void DamageOnCollision::ShadowTrampReaction() {
  if (ShadowGrab()) {
    DestroyShadowHandGrab();
    PlayHitAnimation(kHitBackFlip);
  } else {
    PlayHitAnimation("ShadowTrampDamage");
  }
}

// AnimationMovement carries out the push from these three fields; a fighter without that component
// stays where it is.
void DamageOnCollision::KnockBack(float horizontal, float vertical) {
  auto* movement = GetComponent<AnimationMovement>();
  if (!movement) return;
  movement->horizontal = horizontal;
  movement->vertical = vertical;
  movement->moving = true;
}

void DamageOnCollision::Shake(float magnitude, float roughness) { ShakeCamera(magnitude, roughness, 0.f, 2.f); }

// --- the meter -----------------------------------------------------------------------------------

void DamageOnCollision::GetDamage(float amount) {
  // A value that is not a number would stay in the meter for good, as each later sum would be one
  // too, and the band comparisons would all fail.
  if (!Finite(amount)) {
    engine::Log::Warning("DamageOnCollision on '" + object().name + "': damage that is not a number ignored");
    return;
  }
  if (GameEvents::i) GameEvents::i->PlayerDamaged(object().layer);
  // Counted apart from the meter: RestoreDamage leaves it alone, and ResetSpecialAtk clears it in
  // Survival mode.
  specialCharge += kSpecialChargePerStep;
  Damage += amount;
  if (anim) anim->SetFloat(FighterParam::kDamage, Damage);
  if (Online()) mp::Active().SetLocalPlayerProperty("Damage", Damage);
  DropAllAtks();
  // The second pass catches attacks registered under this fighter since the first.
  Invoke("DropAllAtks", kDropAgainSeconds);
  if (mp::Active().IsSpectator()) return;
  if (IsMain()) {
    if (SpecialAtk::specialAtk) SpecialAtk::specialAtk->ChargeSpecial(kSpecialMeterPerStep);
    // Sends the new meter rather than the step, so the receiver sets the same value instead of
    // keeping a sum of its own.
    if (Online()) mp::Active().Send(*this, mp::Target::Others, "SetDamageOnline", Damage);
    if (StatsController::i) StatsController::i->SetHealth(Damage, false);
  } else if (!Online()) {
    // Offline, this client fills the opponent's bar itself; online that is left to
    // SetDamageOnline.
    if (StatsController::i) StatsController::i->SetHealth(Damage, true);
  }
}

// Goes through the fighter's AnimatorStatesManager when it has one, since that is also the
// receiver of the online call. Without it the bare state machine plays the state, online on the
// owner's client only.
void DamageOnCollision::PlayHitAnimation(std::string animation) {
  auto play = [this](const std::string& state) {
    if (auto* hub = GetComponent<AnimatorStatesManager>())
      hub->PlayAnimation(state);
    else if (anim)
      anim->Play(state);
  };
  if (!Online()) {
    play(animation);
    return;
  }
  // The owner plays it on every client, itself included.
  if (!OwnsThisFighter()) return;
  if (auto* hub = GetComponent<AnimatorStatesManager>())
    mp::Active().Send(*hub, mp::Target::All, "PlayAnimation", animation);
  else
    play(animation);
}

// The shake seen on this client is the fixed preset; the four numbers travel only with the
// message, and ShakeCameraOnline uses the same preset. Changing the numbers in a caller therefore
// does not change the shake.
void DamageOnCollision::ShakeCamera(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  if (CameraShake::i) CameraShake::i->Shake(CameraShake::kHitShake);
  if (Online())
    mp::Active().Send(*this, mp::Target::Others, "ShakeCameraOnline", {magnitude, roughness, fadeInTime, fadeOutTime});
}

// Marks the fighter's own attacks with `playerWeak` and destroys those whose category is "shield".
// Entries that are gone, on another layer or without a ConfigAttackLayer are skipped.
void DamageOnCollision::DropAllAtks() {
  if (!AttacksManager::i) return;
  const int layer = object().layer;
  // A copy: removing a shield must not disturb the walk.
  const AttacksManager::AttackList attacks = AttacksManager::i->GetOwnAttacks(layer);
  for (const engine::Ref<engine::Object>& entry : attacks) {
    engine::Object* attack = entry.get();
    if (!attack || attack->layer != layer) continue;
    auto* config = attack->GetComponent<ConfigAttackLayer>();
    if (!config) continue;
    config->playerWeak = true;
    const auto* description = attack->GetComponent<Description>();
    // The pending check keeps a repeated call from destroying the same shield twice.
    if (description && description->category == "shield" && !attack->destroyPending()) config->DestroyAttack();
  }
}

// Only creates the break effect at the fighter's place; the "Blocking" flag and the shield wear
// are not changed here. It also serves as the remote handler for ShieldExplotion.
void DamageOnCollision::DestroyShield() {
  if (!_shieldExplotion) return;
  engine::Instantiate(_shieldExplotion, transform().position(), transform().rotation());
}

// Online, the message reaches this client as well, so the effect is not created directly; doing
// both would show it twice.
void DamageOnCollision::ShieldExplotion() {
  if (!Online()) {
    DestroyShield();
    return;
  }
  mp::Active().Send(*this, mp::Target::All, "DestroyShield");
}

void DamageOnCollision::DestroyShadowHandGrab() {
  engine::Object* grab = ShadowGrab();
  if (!grab) return;
  if (auto* controller = grab->GetComponent<ShadowHandGrabController>()) {
    controller->Explote();
    return;
  }
  engine::Log::Warning("DamageOnCollision on '" + object().name + "': the shadow grab cannot explode");
}

void DamageOnCollision::RecoverUnTrap() { unTrap = 0.f; }

// Empties the meter and the shield wear on this client. The bar is updated after the wear is
// zeroed because SetShieldbarDamage reads the field; `specialCharge` is kept.
void DamageOnCollision::RestoreDamage() {
  Damage = 0.f;
  if (anim) anim->SetFloat(FighterParam::kDamage, 0.f);
  shieldDamage = 0.f;
  SetShieldbarDamage();
  restoringShield = false;
}

// --- animation events: shield, weakness, recovery ------------------------------------------------

void DamageOnCollision::blocking() { SetFlag("Blocking", true); }
void DamageOnCollision::StopBlocking() { SetFlag("Blocking", false); }
void DamageOnCollision::ShieldOff() { SetFlag("Blocking", false); }
void DamageOnCollision::weak() { SetFlag("Weak", true); }

void DamageOnCollision::Recover() { StartRoutine(RecoverAfterDelay()); }

engine::Routine DamageOnCollision::RecoverAfterDelay() {
  co_await engine::WaitSeconds(kRecoverDelay);
  SetFlag("Stunned", false);
  SetFlag("Weak", false);
  SetFlag("Blocking", false);
  // A block requested during the wait would otherwise stay armed and fire once the machine allows
  // it.
  if (anim) anim->ResetTrigger(FighterParam::kBlock);
  // Brings back the full hurt box, in case the fighter was lying low with the reduced one.
  if (auto* collider = GetComponentInParent<ColliderController>()) collider->recoverCollider();
}

// Opens a limited time in which FreezeReaction turns the freezing up attack into an ordinary hit.
void DamageOnCollision::MakeUnfrozable() {
  unfrozable = true;
  Invoke("MakeFrozable", kUnfrozableSeconds);
}

void DamageOnCollision::MakeFrozable() { unfrozable = false; }

// Adds up wear until it reaches kShieldBreakWear, where the exact value already counts as broken.
// From then on more wear is ignored until RestoreShield has finished, so one break starts one
// restore. A negative amount is refused because it would repair the shield.
void DamageOnCollision::DamageShield(int damage) {
  if (damage < 0) {
    engine::Log::Warning("DamageOnCollision on '" + object().name + "': negative shield wear " +
                         std::to_string(damage) + " ignored");
    return;
  }
  if (restoringShield) return;
  shieldDamage += static_cast<float>(damage);
  SetShieldbarDamage();
  if (shieldDamage < kShieldBreakWear) return;
  restoringShield = true;
  // The button keeps this colour while the shield is broken; RestoreShield sets it back to 0.
  ChangeButton(1, "B");
  StartRoutine(RestoreShield());
}

engine::Routine DamageOnCollision::RestoreShield() {
  co_await engine::WaitSeconds(kShieldRestoreSeconds);
  shieldDamage = 0.f;
  restoringShield = false;
  SetShieldbarDamage();
  ChangeButton(0, "B");
}

void DamageOnCollision::ResetDamage() {
  if (mp::Active().IsSpectator()) return;
  // Comes first, because a restore, recovery or freeze watch still waiting would otherwise wake up
  // later and change the fresh state.
  StopAllRoutines();
  RestoreDamage();
  // The icon and the button have to be set back here, since the RestoreShield routine that would
  // have done it has just been stopped.
  if (IsMain()) {
    if (StatsController::i) {
      StatsController::i->ChangeColorIcon(0, "B", false);
      StatsController::i->RestoreHealth(false);
    }
    if (ButtonsController::i) ButtonsController::i->ChangeColor(0, "B");
    // The player number is for spectators, who need it to find the side to clear; a receiving
    // player clears the opponent's side whatever the number.
    if (Online())
      mp::Active().Send(*this, mp::Target::Others, "ResetDamageOnline", mp::Active().IsPlayer2() ? 2 : 1);
  } else if (!Online()) {
    if (StatsController::i) {
      StatsController::i->RestoreHealth(true);
      StatsController::i->ChangeColorIcon(0, "B", true);
    }
  }
}

// Online this acts on the owner's client, offline on the fighter with the host tag. Survival mode
// empties the charge directly; other modes leave it to the game controller to disable the special.
void DamageOnCollision::ResetSpecialAtk() {
  if (Online()) {
    if (OwnsThisFighter() && GameController::i) GameController::i->DisableSpecial();
    return;
  }
  if (!object().CompareTag(kHostTag)) return;
  if (SystemManager::i && SystemManager::i->mode == GameMode::Survival) {
    specialCharge = 0.f;
    if (SpecialAtk::specialAtk) SpecialAtk::specialAtk->ResetCharge();
  } else if (GameController::i) {
    GameController::i->DisableSpecial();
  }
}

// --- HUD -----------------------------------------------------------------------------------------

void DamageOnCollision::SetShieldbarDamage() {
  // The same routing as in ChangeButton: the main fighter updates its own side and, online, tells
  // the other clients, while the other fighter is shown from here only offline.
  if (IsMain()) {
    if (StatsController::i) StatsController::i->SetShieldBar(shieldDamage, false);
    if (Online()) mp::Active().Send(*this, mp::Target::Others, "SetShieldBarOnline", shieldDamage);
  } else if (!Online()) {
    if (StatsController::i) StatsController::i->SetShieldBar(shieldDamage, true);
  }
}

void DamageOnCollision::ChangeButton(int color, std::string button) {
  if (IsMain()) {
    if (StatsController::i) StatsController::i->ChangeColorIcon(color, button, false);
    if (ButtonsController::i) ButtonsController::i->ChangeColor(color, button);
    if (Online()) mp::Active().Send(*this, mp::Target::Others, "OnlineChangeColorIcon", {color, button});
  } else if (!Online()) {
    if (StatsController::i) StatsController::i->ChangeColorIcon(color, button, true);
  }
}

// --- remote-call handlers ------------------------------------------------------------------------

namespace {

// The HUD side of a fighter on a receiving client: a player sees the other fighter on the
// opponent's side; a spectator sees player 1's fighter on the left and player 2's on the right.
// False when the fighter belongs on no side.
bool ReceivingSide(const engine::Object& fighter, bool& opponent) {
  if (!mp::Active().IsSpectator()) {
    opponent = true;
    return true;
  }
  switch (mp::Active().OwnerPlayerNumber(fighter)) {
    case 1: opponent = false; return true;
    case 2: opponent = true; return true;
    default: return false;
  }
}

}  // namespace

// Applies the meter decided by the owner's client. It sets the value outright instead of calling
// GetDamage, so no special charge is added and no message goes back.
void DamageOnCollision::SetDamageOnline(float damage) {
  if (!Finite(damage)) {
    engine::Log::Warning("SetDamageOnline on '" + object().name + "': a meter that is not a number ignored");
    return;
  }
  bool opponent = true;
  // A fighter that belongs on no side updates no bar, but its meter and attacks are still brought
  // up to date below.
  if (ReceivingSide(object(), opponent) && StatsController::i) StatsController::i->SetHealth(damage, opponent);
  DropAllAtks();
  Invoke("DropAllAtks", kDropAgainSeconds);
  Damage = damage;
  if (anim) anim->SetFloat(FighterParam::kDamage, damage);
  if (GameEvents::i) GameEvents::i->PlayerDamaged(object().layer);
}

void DamageOnCollision::InvokeOnDamageOnline() { onDamageRecived.Invoke(); }

void DamageOnCollision::ShakeCameraOnline(float, float, float, float) {
  if (CameraShake::i) CameraShake::i->Shake(CameraShake::kHitShake);
}

// Only draws the bar; `shieldDamage` on this client is not changed.
void DamageOnCollision::SetShieldBarOnline(float value) {
  if (!Finite(value)) {
    engine::Log::Warning("SetShieldBarOnline on '" + object().name + "': a wear that is not a number ignored");
    return;
  }
  bool opponent = true;
  if (ReceivingSide(object(), opponent) && StatsController::i) StatsController::i->SetShieldBar(value, opponent);
}

// A spectator maps player 1 to the left side and 2 to the opponent's, and ignores other numbers; a
// player's client does not read the number. Only the HUD is reset here.
void DamageOnCollision::ResetDamageOnline(int player) {
  bool opponent = true;
  if (mp::Active().IsSpectator()) {
    if (player == 1)
      opponent = false;
    else if (player == 2)
      opponent = true;
    else
      return;
  }
  if (!StatsController::i) return;
  StatsController::i->RestoreHealth(opponent);
  StatsController::i->ChangeColorIcon(0, "B", opponent);
}

// Remote calls name their handler by text, so a name passed to Send must match a RemoteMethod
// entry. Handlers that also have a Method entry are registered once for each kind of call, and a
// rename has to change both entries and the senders.
ENGINE_REFLECT(DamageOnCollision) {
  RemoteMethod("ShakeCameraOnline", &DamageOnCollision::ShakeCameraOnline);
  Field("Damage", &DamageOnCollision::Damage);
  Field("shieldDamage", &DamageOnCollision::shieldDamage);
  Field("specialCharge", &DamageOnCollision::specialCharge);
  Field("anim", &DamageOnCollision::anim);
  Field("_shieldExplotion", &DamageOnCollision::_shieldExplotion);
  Field("unfrozable", &DamageOnCollision::unfrozable);
  Field("unTrap", &DamageOnCollision::unTrap);
  Field("restoringShield", &DamageOnCollision::restoringShield);
  Field("frontBackRatio", &DamageOnCollision::frontBackRatio);
  Field("frontRatio", &DamageOnCollision::frontRatio);
  Field("onDamageEventExeptions", &DamageOnCollision::onDamageEventExeptions);
  Method("GetDamage", &DamageOnCollision::GetDamage);
  Method("PlayHitAnimation", &DamageOnCollision::PlayHitAnimation);
  Method("DropAllAtks", &DamageOnCollision::DropAllAtks);
  Method("DestroyShield", &DamageOnCollision::DestroyShield);
  RemoteMethod("DestroyShield", &DamageOnCollision::DestroyShield);
  Method("ShieldExplotion", &DamageOnCollision::ShieldExplotion);
  Method("DestroyShadowHandGrab", &DamageOnCollision::DestroyShadowHandGrab);
  RemoteMethod("DestroyShadowHandGrab", &DamageOnCollision::DestroyShadowHandGrab);
  Method("RecoverUnTrap", &DamageOnCollision::RecoverUnTrap);
  Method("RestoreDamage", &DamageOnCollision::RestoreDamage);
  Method("blocking", &DamageOnCollision::blocking);
  Method("StopBlocking", &DamageOnCollision::StopBlocking);
  Method("ShieldOff", &DamageOnCollision::ShieldOff);
  Method("weak", &DamageOnCollision::weak);
  Method("Recover", &DamageOnCollision::Recover);
  Method("MakeUnfrozable", &DamageOnCollision::MakeUnfrozable);
  Method("MakeFrozable", &DamageOnCollision::MakeFrozable);
  Method("DamageShield", &DamageOnCollision::DamageShield);
  Method("ResetDamage", &DamageOnCollision::ResetDamage);
  Method("ResetSpecialAtk", &DamageOnCollision::ResetSpecialAtk);
  Method("SetShieldbarDamage", &DamageOnCollision::SetShieldbarDamage);
  Method("SetDamageOnline", &DamageOnCollision::SetDamageOnline);
  RemoteMethod("SetDamageOnline", &DamageOnCollision::SetDamageOnline);
  Method("InvokeOnDamageOnline", &DamageOnCollision::InvokeOnDamageOnline);
  RemoteMethod("InvokeOnDamageOnline", &DamageOnCollision::InvokeOnDamageOnline);
  Method("SetShieldBarOnline", &DamageOnCollision::SetShieldBarOnline);
  RemoteMethod("SetShieldBarOnline", &DamageOnCollision::SetShieldBarOnline);
  Method("ResetDamageOnline", &DamageOnCollision::ResetDamageOnline);
  RemoteMethod("ResetDamageOnline", &DamageOnCollision::ResetDamageOnline);
}

}  // namespace vantor
