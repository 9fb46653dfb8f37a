// The CPU's virtual controller: the move primitives with their guards, walking, the timed-move
// test, the random and element-dependent attack pickers, sensing, and the specials.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "attacks/AuraController.h"
#include "core/AnimatorStatesManager.h"
#include "core/DamageOnCollision.h"
#include "core/FighterParams.h"
#include "cpu/AI.h"
#include "cpu/TacticTable.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- reading the two fighters ---

int AI::MoveSet() const { return anim ? anim->GetInteger(FighterParam::kBasicAttack) : 0; }

bool AI::OwnFlag(std::string_view flag) const { return anim && anim->GetBool(flag); }

// With no opponent state machine a flag reads as lowered. The two readers below likewise give an
// empty state name and a time of 0, so decisions need no null checks of their own.
bool AI::OpponentFlag(std::string_view flag) const {
  engine::StateMachine* a = OpponentAnim();
  return a && a->GetBool(flag);
}

std::string AI::OpponentState() const {
  engine::StateMachine* a = OpponentAnim();
  return a ? a->GetCurrentStateInfo(0).name : std::string();
}

bool AI::OpponentIn(std::string_view state) const { return OpponentState() == state; }

// The fallback of 0 also keeps timed moves from firing: DoInTime compares strictly, so even a
// window that starts at 0 rejects it.
float AI::OpponentTime() const {
  engine::StateMachine* a = OpponentAnim();
  return a ? a->GetCurrentStateInfo(0).normalizedTime : 0.f;
}

// --- primitives ---

void AI::SetDirection(float vertical, float horizontal) {
  if (!Machine()) return;
  anim->SetFloat(FighterParam::kVertical, vertical);
  anim->SetFloat(FighterParam::kHorizontal, horizontal);
}

// The observer is told before the state machine is looked up, so it hears of a move even when no
// parameter can be written. The flag stays raised after the call; restore is what lowers it.
void AI::Press(std::string_view move, float vertical, float horizontal, std::string_view flag) {
  if (moveObserver_) moveObserver_(move);
  if (!Machine()) return;
  SetDirection(vertical, horizontal);
  anim->SetBool(flag, true);
}

void AI::BasicAtk() { Press("BasicAtk", 0.f, 0.f, "Attack"); }

void AI::UpAtk() { Press("UpAtk", 1.f, 0.f, "Attack"); }

void AI::DownAtk() {
  Machine();
  if (MoveSet() == 0) {
    const float fromCentre = DistanceFromCenter();
    // Only move set 0 has this limit. At 14 from the centre an Earth fighter switches to the up
    // attack, while an Air fighter still attacks down.
    if ((cpuElement == "Earth" && fromCentre > 13.f) || (cpuElement == "Air" && fromCentre > 15.f)) {
      UpAtk();
      return;
    }
  }
  Press("DownAtk", -1.f, 0.f, "Attack");
}

// Only Vinea's own side shields divert its side attacks.
bool AI::SideShieldUp(int side) const { return object().name == "Vinea(Clone)" && SideShieldOut(&object(), side); }

void AI::SideAttack(int side) {
  // The shield test comes before Press, so a diverted side attack writes nothing and the observer
  // hears only the attack that replaces it.
  if (SideShieldUp(side)) {
    DrawAttackAgain();
    return;
  }
  Press(side < 0 ? "SideAtkL" : "SideAtkR", 0.f, static_cast<float>(side), "Attack");
}

void AI::SideAtkL() { SideAttack(-1); }

void AI::SideAtkR() { SideAttack(1); }

void AI::Roll() { Press("Roll", 1.f, 0.f, "Jump"); }

void AI::BackFlip() {
  // With the centre in front, a flip backwards would carry the fighter further out, so beyond 15
  // it blocks instead. Block may in turn become a sidestep or do nothing.
  if (DistanceFromCenter() > 15.f && IsCenterOnFront()) {
    Block();
    return;
  }
  Press("BackFlip", -1.f, 0.f, "Jump");
}

void AI::Jump() { Press("Jump", 0.f, CenterSide() == "Right" ? -1.f : 1.f, "Jump"); }

void AI::Block() {
  // A second call during a block is ignored, so only one DeactiveBlock timer is pending per block.
  // Lv1, Lv2 and Lv3 also return early while this flag is set.
  if (blockActive) return;
  if (auto* damage = GetComponent<DamageOnCollision>(); damage && damage->shieldDamage >= kShieldWornOut) {
    Jump();
    return;
  }
  Press("Block", 0.f, 0.f, "Jump");
  blockActive = true;
  // The timer finds DeactiveBlock by its name as text, so renaming the method means changing this
  // string too.
  Invoke("DeactiveBlock", kBlockSeconds);
}

void AI::DeactiveBlock() { blockActive = false; }

// --- walking and clearing ---

void AI::MoveFront() {
  if (moveObserver_) moveObserver_("MoveFront");
  if (!Machine()) return;
  anim->SetFloat(FighterParam::kSVertical, 1.f);
  anim->SetFloat(FighterParam::kSHorizontal, 0.f);
}

void AI::MoveToSide() {
  if (moveObserver_) moveObserver_("MoveToSide");
  if (Machine()) {
    anim->SetFloat(FighterParam::kSVertical, 0.5f);
    anim->SetFloat(FighterParam::kSHorizontal, static_cast<float>(direction));
  }
  // The jump writes other parameters than the walk, so both are in effect after this call.
  if (DistanceFromCenter() > kEdgeEscapeDistance) Jump();
}

void AI::restore() {
  if (moveObserver_) moveObserver_("restore");
  if (Machine()) {
    anim->SetBool(FighterParam::kAttack, false);
    anim->SetBool(FighterParam::kJump, false);
    anim->SetFloat(FighterParam::kVertical, 0.f);
    anim->SetFloat(FighterParam::kHorizontal, 0.f);
  }
  // With easyMove above 3 the walk blend and the moving flag survive the clearing, so the fighter
  // keeps walking between decisions.
  if (easyMove <= 3) {
    if (anim) {
      anim->SetFloat(FighterParam::kSVertical, 0.f);
      anim->SetFloat(FighterParam::kSHorizontal, 0.f);
    }
    moving = false;
  }
}

void AI::Move() {
  const float sv = direction == 0 ? 1.f : 0.5f;
  // The attack does not end the call: the fighter still walks on during the same frame.
  if (DistanceFromPlayer() < kWalkAttackDistance) RandomAtk();
  if (Machine()) {
    anim->SetFloat(FighterParam::kSVertical, sv);
    anim->SetFloat(FighterParam::kSHorizontal, static_cast<float>(direction));
  }
  engine::Transform& t = transform();
  // Normalizing keeps the pace at kWalkSpeed in every direction. With direction 1 the sum of 1
  // right and 0.5 forward has length 1.118 and becomes about 0.894 and 0.447; with direction 0 it
  // is straight forward.
  const engine::Vector3 v = (t.right() * static_cast<float>(direction) + t.forward() * sv).normalized();
  t.SetPosition(t.position() + v * (kWalkSpeed * engine::Time::deltaTime()));
}

// --- timed moves ---

void AI::DoInTime(TestDelegate /*action*/, float start, float end) {
  const float t = OpponentTime();
  if (start < t && t < end && callback) callback();
}

void AI::Timed(void (AI::*move)(), float start, float end) {
  // DoInTime runs the member and not its argument, so the move must be stored first. It stays
  // stored even when the window is missed.
  callback = [this, move] { (this->*move)(); };
  DoInTime(callback, start, end);
}

void AI::EvadeAttack() { Timed(&AI::EvadeAttackDelay, 0.1f, 0.2f); }

// --- random pickers ---

void AI::DrawMove(int min, int max, std::initializer_list<void (AI::*)()> moves) {
  // Draws past the end of the list fall on its last move, which gives that move more weight.
  // RandomSideOrBasic draws 1 to 5 for three moves: 1 is right, 2 is left, and 3, 4 and 5 are all
  // basic. The list must not be empty.
  const int place = std::clamp(Draw(min, max) - min, 0, static_cast<int>(moves.size()) - 1);
  (this->*moves.begin()[place])();
}

void AI::RandomAtk2() {
  // Repeated entries are weights: of nine equal places basic has three, up and down two each, and
  // each side one.
  DrawMove(1, 10,
           {&AI::BasicAtk, &AI::BasicAtk, &AI::BasicAtk, &AI::UpAtk, &AI::UpAtk, &AI::DownAtk, &AI::DownAtk,
            &AI::SideAtkL, &AI::SideAtkR});
}

void AI::RandomAtkFront() { DrawMove(0, 3, {&AI::BasicAtk, &AI::DownAtk, &AI::UpAtk}); }

void AI::RandomAtkButDownAtk() {
  DrawMove(0, 5, {&AI::BasicAtk, &AI::BasicAtk, &AI::SideAtkL, &AI::SideAtkR, &AI::UpAtk});
}

void AI::RandomAtkSide() { DrawMove(0, 2, {&AI::SideAtkL, &AI::SideAtkR}); }

void AI::RandomAtkStrong() { DrawMove(0, 2, {&AI::UpAtk, &AI::DownAtk}); }

void AI::RandomSideOrBasic() { DrawMove(1, 6, {&AI::SideAtkR, &AI::SideAtkL, &AI::BasicAtk}); }

void AI::RandomSideOrUpAtk() { DrawMove(1, 4, {&AI::UpAtk, &AI::SideAtkL, &AI::SideAtkR}); }

void AI::RandomSideOrDownAtk() { DrawMove(1, 4, {&AI::DownAtk, &AI::SideAtkL, &AI::SideAtkR}); }

void AI::RandomBasicAtk() { DrawMove(0, 3, {&AI::SideAtkL, &AI::SideAtkR, &AI::BasicAtk}); }

// --- element pickers ---

void AI::DrawAttackAgain() {
  // While RandomAtk is drawing, a diverted side attack only leaves a mark for its loop, so the two
  // never call each other recursively.
  if (drawingAttack_)
    attackDiverted_ = true;  // the general attack under way draws again
  else
    RandomAtk();
}

void AI::RandomAtk() {
  if (drawingAttack_) {
    attackDiverted_ = true;
    return;
  }
  // This must be lowered again on every way out. If it stayed up, each later RandomAtk would only
  // set the mark and never attack.
  drawingAttack_ = true;
  for (int attempt = 0; attempt < kMaxAttackDraws; ++attempt) {
    attackDiverted_ = false;
    GeneralAttack();
    if (!attackDiverted_) break;
  }
  attackDiverted_ = false;
  drawingAttack_ = false;
}

void AI::GeneralAttack() { PlayPicker("GeneralAttack"); }

void AI::FastAttack() { PlayPicker("FastAttack"); }

void AI::FastAttackFloor() { PlayPicker("FastAttackFloor"); }

void AI::EvadeAttackDelay() {
  if (Draw(0, 2) == 1) {
    Roll();
    return;
  }
  PlayPicker("EvadeAttackDelay");
}

// --- sensing ---

float AI::DistanceFromPlayer() const {
  engine::Object* o = Opponent();
  if (!o) return std::numeric_limits<float>::infinity();
  return engine::Vector3::Distance(transform().position(), o->transform().position());
}

// The arena centre is the world origin, and height counts towards the distance.
float AI::DistanceFromCenter() const { return transform().position().magnitude(); }

bool AI::IsOnFront(engine::Vector3 point) const {
  const engine::Vector3 toPoint = (point - transform().position()).normalized();
  return engine::Vector3::Dot(toPoint, transform().forward()) > 0.f;
}

bool AI::IsCenterOnFront() const { return IsOnFront(engine::Vector3::zero()); }

// Example: at x = 5, facing +z with +y up, toCentre is (-5, 0, 0), the cross product is (0, -5, 0)
// and s is -5. The result is "Right", for which Jump writes Horizontal -1. "Front" means only that
// s is 0, so it also covers a centre straight behind.
std::string AI::CenterSide() const {
  const engine::Transform& t = transform();
  const engine::Vector3 toCentre = engine::Vector3::zero() - t.position();
  const float s = engine::Vector3::Dot(engine::Vector3::Cross(t.forward(), toCentre), t.up());
  if (s > 0.f) return "Left";
  if (s < 0.f) return "Right";
  return "Front";
}

// This tests a square, not a circle: (10, 0, 10) is about 14.1 from the centre but not near the
// edge, while (12, 0, 0) is.
bool AI::IsNearEdge() const {
  const engine::Vector3 p = transform().position();
  return p.x < -kEdgeLimit || p.x > kEdgeLimit || p.z < -kEdgeLimit || p.z > kEdgeLimit;
}

void AI::CheckAttacks() {}

bool AI::HasSpecial() const {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kPairs = {{
      {"Sora(Clone)", "Aura"},
      {"Aura(Clone)", "Aura"},
      {"Vinea(Clone)", "Eliot"},
      {"Eliot(Clone)", "Eliot"},
      {"Diana(Clone)", "Ren"},
      {"Ren(Clone)", "Ren"},
      {"Amon(Clone)", "Rina"},
      {"Rina(Clone)", "Rina"},
      {"Agata(Clone)", "Dante"},
      {"Dante(Clone)", "Dante"},
  }};
  // Two fighters share each key, and only its presence counts, not its value. The object name must
  // match exactly, "(Clone)" included.
  for (const auto& [name, key] : kPairs)
    if (object().name == name) return engine::Settings::HasKey(std::string(key));
  return false;
}

// --- specials and awakening ---

void AI::Special() {
  // The first call fires the special and starts the awakening timer; later calls go to Special2.
  // The charge is cleared before the choice, and Special2 then overwrites the 0.
  auto* damage = GetComponent<DamageOnCollision>();
  if (damage) damage->specialCharge = 0.f;
  if (SpecialDone) {
    Special2();
    return;
  }
  CPUAwakening();
  SpecialDone = true;
  if (moveObserver_) moveObserver_("Special");
  if (Machine()) anim->SetTrigger(FighterParam::kSpecial);
}

void AI::CPUAwakening() { Invoke("FinishAwakening", kAwakeningSeconds); }

// Setting the count to 1 meets one condition of SpecialRule for a Fire fighter, but clearing the
// charge makes it build up past 10 again first. Lowering awakening ends the extra attacks of Lv2
// and Lv3 near the centre.
void AI::FinishAwakening() {
  if (Machine()) anim->SetInteger(FighterParam::kNumSpecials, 1);
  if (auto* aura = GetComponent<AuraController>()) aura->StopAura();
  if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->awakening = false;
  if (auto* damage = GetComponent<DamageOnCollision>()) damage->specialCharge = 0.f;
}

void AI::Special2() {
  // This comes before the Special2Done test, so calls after the second special push the charge
  // down again. From -100 it must gain more than 110 before SpecialRule can hold.
  if (auto* damage = GetComponent<DamageOnCollision>()) damage->specialCharge = kSecondSpecialCharge;
  if (Special2Done) return;
  Special2Done = true;
  if (moveObserver_) moveObserver_("Special2");
  if (Machine()) anim->SetTrigger(FighterParam::kSpecial);
}

}  // namespace vantor
