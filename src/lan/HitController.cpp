/*
 * Turns one contact into one reaction and changes the victim's record on the way: hit points, the
 * weak flag, the block and the freeze immunity. An impact number, raised by damage and lowered by
 * remaining hit points and the awake state, decides whether a block holds and how strong the
 * reaction is. A held block returns early; otherwise the angle picks the side and the attack's
 * effect may replace the result. Since GetHitAnimationName spends hit points, call it once per
 * hit.
 */
#include "lan/HitController.h"

#include <algorithm>
#include <string>

#include "core/Utilities.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AtkDescription.h"
#include "lan/PlayerController_LM.h"
#include "lan/ShieldManager.h"

namespace vantor {

namespace {

// A weak fighter's follow-up to a head-on hit, by the state it is in.
std::optional<NetAnimation> WeakChain(const engine::Object& victim) {
  const engine::StateMachine* machine = victim.GetComponent<engine::StateMachine>();
  if (!machine) return std::nullopt;
  const engine::StateInfo state = machine->GetCurrentStateInfo(0);
  static const std::pair<const char*, NetAnimation> kChain[] = {
      {"Hit1", NetAnimation::Hit0},   {"Hit0", NetAnimation::Hit1},   {"Hit2", NetAnimation::HitFlip},
      {"Hit3", NetAnimation::Hit2},   {"Kip", NetAnimation::HitFlip}, {"Stand1", NetAnimation::Hit2},
      {"HitFlip", NetAnimation::Hit1}};
  for (const auto& [name, reaction] : kChain)
    if (state.IsName(name)) return reaction;
  // A state outside the table gives no follow-up, and the caller keeps the reaction chosen by
  // level.
  return std::nullopt;
}

}  // namespace

float HitController::GetAngleDiference(const engine::Object& victim, const engine::Object& attack) {
  return Utilities::GetAngleDiference(&victim, &attack);
}

bool HitController::IsShieldBroken(int atkDamage, float impact, float angle, bool unblockeable) {
  // Damage 2 with impact 2 at 180 degrees is held; damage 3, impact 2.5, an angle of 130 or the
  // unblockable flag each break the shield.
  return !(impact <= 2.f && atkDamage <= 2 && !unblockeable && HeadOn(angle));
}

NetAnimation HitController::GetHitAnimationName(engine::Object& attack, engine::Object& victim) {
  PlayerController_LM* record = victim.GetComponent<PlayerController_LM>();
  const AtkDescription* description = attack.GetComponent<AtkDescription>();
  if (!record) return NetAnimation::Hit0;
  const int damage = description ? description->damage : 1;
  const AtkEffect effect = description ? description->effect : AtkEffect::None;
  const bool unblockable = description && description->unblockable;
  const float angle = GetAngleDiference(victim, attack);

  // Damage 2 against 12 hit points starts at 4 and loses 1 each for being above 10 and above 5, so
  // impact is 2; an awake victim brings it to 0.
  float impact = static_cast<float>(damage) + 2.f;
  for (float above : {15.f, 10.f, 5.f})
    if (record->hp > above) impact -= 1.f;
  if (record->awake) impact -= 2.f;

  const bool wasBlocking = record->isBlocking;
  bool brokenBlock = false;
  if (wasBlocking) {
    if (!IsShieldBroken(damage, impact, angle, unblockable)) {
      record->hp -= static_cast<float>(damage) * 0.25f;
      const std::optional<NetAnimation> blockHit =
          NetAnimationFromString(std::string(record->ElementName()) + "BlockHit");
      return blockHit.value_or(NetAnimation::Hit0);
    }
    if (ShieldManager* shield = victim.GetComponent<ShieldManager>()) shield->ShieldBreak();
    record->isBlocking = false;
    brokenBlock = true;
    // A broken block still softens the reaction by one level. This comes after the IsShieldBroken
    // test, so it cannot influence whether the block held.
    impact -= 1.f;
  }

  // The clamp keeps level a valid index into the four entries of kLevels, and the cast drops
  // fractions.
  const int level = static_cast<int>(std::clamp(impact, 0.f, 3.f));
  NetAnimation reaction;
  // The ranges overlap between 40 and 45 degrees, and the order of the tests settles it: 42 is a
  // BackHit, not a RightHit.
  if (angle > -45.f && angle < 45.f) {
    reaction = NetAnimation::BackHit;
  } else if (angle > 40.f && angle < 135.f) {
    reaction = level <= 1 ? NetAnimation::RightHit : NetAnimation::RightHit2;
  } else if (angle > -135.f && angle < -40.f) {
    reaction = level <= 1 ? NetAnimation::LeftHit : NetAnimation::LeftHit2;
  } else {
    static constexpr NetAnimation kLevels[] = {NetAnimation::Hit0, NetAnimation::Hit1, NetAnimation::Hit2,
                                               NetAnimation::Hit3};
    reaction = kLevels[level];
    if (record->weak)
      if (std::optional<NetAnimation> chained = WeakChain(victim)) reaction = *chained;
  }

  if (effect == AtkEffect::Freeze && !record->unfrozable && !record->awake) {
    // A block broken by impact alone, at level 2 or less, keeps the reaction above.
    const bool brokenByMore = damage > 2 || unblockable || level > 2 || !HeadOn(angle);
    if (!wasBlocking || (brokenBlock && brokenByMore)) reaction = NetAnimation::Freeze;
    // The immunity is granted even when the block kept this freeze from taking hold.
    record->MakeItUnfrozable();
  }
  if (effect == AtkEffect::Hit3) reaction = NetAnimation::Hit3;
  if (effect == AtkEffect::EarthStun) reaction = NetAnimation::EarthPrisonFree;

  record->weak = true;
  // Level 0 still costs one hit point, so a hit that gets this far is not free.
  record->hp -= static_cast<float>(std::clamp(level, 1, 3));
  return reaction;
}

ENGINE_REFLECT(HitController) {}

}  // namespace vantor
