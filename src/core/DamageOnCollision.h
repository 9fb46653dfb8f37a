#pragma once
// The classic fighter's hurt box and damage meter. There are no hit points: every accepted hit
// raises the meter, and a higher meter makes later hits hurt more (bigger reactions, longer
// knock-back, broken shields), which makes the fighter easier to knock out of the arena.
//
// A hit. An attack volume (a trigger on an object tagged "Attack" that carries a `Description`)
// hits when it first overlaps one of the fighter's own trigger volumes, its hurt box: the solid
// body volume does not count, so a fighter lying low under a reduced box is not hit by an attack
// that only grazes its body, and an attack that touches several of the fighter's volumes hits
// once. It must then leave the hurt box before it can hit again. The acceptance test, in order:
//   1. online, a fighter this client does not own is judged by its owner: ignored;
//   2. layer 0 is in (or fading to) "Falling" or "FallingToLanding": ignored;
//   3. the other object is not tagged "Attack": ignored;
//   4. a Leaf fighter in its "Special": ignored;
//   5. layer 0 is in (or fading to) "Awakening": ignored;
//   6. a shadow grab held on the fighter (child "ShadowHandGrab(Clone)") explodes, and the test
//      goes on;
//   7. a fighter with a `DisableColliderAnim` in "UpAttack2" between 0.2 and 0.6 of the state:
//      ignored;
//   otherwise the hit is taken: the reaction is chosen from the attack's strength `Damage`, its
//   reaction keyword `effect`, its name, the direction of the hit and the fighter's state, and
//   `onDamageRecived` is raised unless the attack's keyword is in `onDamageEventExeptions`.
//   A spectator's client takes no hit at all.
//
// The reaction (s = strength, k = keyword, M = meter):
//   - "No": nothing. Empty, "RightAttack" and "LeftAttack" become the direction of the hit: the
//     attack travelling the way the fighter faces (within 45 degrees) is "BackHit", from the
//     fighter's right "RightAttack", from its left "LeftAttack", head-on empty; a frozen fighter
//     always takes the empty keyword. "Pos" takes the attack's position instead ("Behind",
//     "Left", "Right"), "Front" is empty.
//   - An awakened fighter hit below strength 4 only takes a side reaction or a light hit (or a
//     "BlockHit" with its shield up).
//   - Otherwise the meter rises by 0.5 and a keyword reaction, the weak combo or the hit level
//     decides. Hit level L = s, -1 with the shield up, +1 each for M above 5, 10 and 30:
//     L 0 (or 1 with the shield up) is only a "BlockHit" with a small push back; L 1 and 2 play
//     "hit1", 3 "hit2", anything else "Fall 3"; L above 1 against a raised shield blows it up.
//     A plain hit costs 1 in all, one that blows the shield 1.5, a blocked one 0.5.
// Each meter rise raises the damaged-fighter battle event, adds 0.75 to `specialCharge`, writes
// "Damage" on the state machine, weakens the fighter's live attacks (now and 0.2 s later), and
// shows the meter on the fighter's side of the HUD; the main fighter's hits also charge the
// special meter by 0.05.
//
// Shield and recovery (animation events of the fighter's clips): `blocking`, `StopBlocking`,
// `ShieldOff`, `weak`, `Recover`, `MakeUnfrozable`, `DamageShield`, `ResetDamage`,
// `ResetSpecialAtk`. Five points of wear break the shield for 30 s (the HUD greys the B button;
// the CPU stops blocking); `ResetDamage`, the meter reset at respawn, empties the meter and the
// wear at once and ends every timed routine of this component (the shield restore, a freeze
// watch, a pending `Recover`); calls delayed by name (`MakeFrozable`, `RecoverUnTrap`,
// `DropAllAtks`) still run.
//
// Online, the client that owns the fighter decides everything and mirrors it to the others by
// remote calls through the fighter's network copy; the handlers here only show it. While not
// connected, calls "to all" run here and calls "to the others" reach nobody.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Volume.h"

namespace vantor {

class DamageOnCollision : public engine::Component {
 public:
  static constexpr const char* kAttackTag = "Attack";
  static constexpr const char* kShadowGrabName = "ShadowHandGrab(Clone)";
  static constexpr const char* kFreezeUpAttack = "FreezeUpAtk(Clone)";
  static constexpr const char* kFreezeSpecial = "FreezeAtk2(Clone)";
  static constexpr float kMeterStep = 0.5f;
  static constexpr float kSpecialChargePerStep = 0.75f;
  static constexpr float kSpecialMeterPerStep = 0.05f;
  static constexpr float kShieldBreakWear = 5.f;
  static constexpr float kShieldRestoreSeconds = 30.f;
  static constexpr float kUnfrozableSeconds = 12.f;
  static constexpr float kUnTrapSeconds = 10.f;
  static constexpr float kPrisonCatchDistance = 1.2f;
  static constexpr float kDropAgainSeconds = 0.2f;
  static constexpr float kRecoverDelay = 0.1f;
  static constexpr float kFreezeWatchDelay = 0.5f;

  // --- fields ---
  float Damage = 0.f;         // the damage meter, mirrored into the float parameter "Damage"
  float shieldDamage = 0.f;   // shield wear
  float specialCharge = 0.f;  // +0.75 per meter rise; read and reset by the CPU opponent
  engine::Ref<engine::StateMachine> anim;  // taken when the fighter is created
  engine::TemplateRef _shieldExplotion;     // made where the fighter stands when its shield blows up
  bool unfrozable = false;                  // the freezing upward attack cannot freeze the fighter
  float unTrap = 0.f;                       // above 0 for 10 s after a prison catch
  bool restoringShield = false;             // the shield is broken and recovering
  float frontBackRatio = 0.9f;              // the "Pos" keyword's relative-position rule
  float frontRatio = 0.9f;
  // Raised after every accepted hit whose keyword is not listed below; attacks and effects that
  // end when their owner is hit listen to it.
  engine::Event<> onDamageRecived;
  // Keywords whose hits do not raise onDamageRecived ("branchPrison" is added on creation).
  std::vector<std::string> onDamageEventExeptions;

  // --- hits ---
  // The whole hit pipeline for a contact with `attack` (the spectator check, the acceptance test,
  // the reaction and the damage event). Physics contacts come here; tests call it directly.
  void ReceiveHit(engine::Object& attack);
  // The acceptance test above (rule 6 explodes a held shadow grab as it goes).
  bool AcceptsHit(engine::Object& attack);
  // Chooses and plays the reaction to an attack of strength `strength`, keyword `keyword` and
  // object name `attackName` at distance `distance`; `attack` gives the direction of the hit
  // (none: head-on).
  void ChooseReaction(float strength, std::string keyword, const std::string& attackName, float distance,
                      const engine::Object* attack);

  // --- meter ---
  // Raises the meter by `amount` and tells the rest of the game (see above).
  void GetDamage(float amount);
  // Plays a reaction state: offline at once; online, the owner sends it to every client.
  void PlayHitAnimation(std::string animation);
  // One shake of the battle camera (the arguments are passed on to the other clients only).
  void ShakeCamera(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  // Weakens every live attack of the fighter's side on its layer, and removes its shields.
  void DropAllAtks();
  // The shield-explosion effect where the fighter stands (on this client).
  void DestroyShield();
  // Blows the shield up: offline at once, online on every client.
  void ShieldExplotion();
  // Explodes the shadow grab held on the fighter, if any.
  void DestroyShadowHandGrab();
  void RecoverUnTrap();
  // Empties the meter and the shield wear (the shield is whole again).
  void RestoreDamage();

  // --- animation events of the fighter's clips ---
  void blocking();
  void StopBlocking();
  void ShieldOff();
  void weak();
  // After 0.1 s: clears "Stunned", "Weak" and "Blocking", resets "Block" and restores the full
  // hurt box.
  void Recover();
  void MakeUnfrozable();
  void MakeFrozable();
  void DamageShield(int damage);
  void ResetDamage();
  void ResetSpecialAtk();

  // --- HUD ---
  void SetShieldbarDamage();
  // Colours the HUD icon and on-screen button "A" or "B" (1 marks, 0 clears).
  void ChangeButton(int color, std::string button);

  // --- remote-call handlers ---
  void SetDamageOnline(float damage);
  void InvokeOnDamageOnline();
  void ShakeCameraOnline(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  void SetShieldBarOnline(float shieldDamage);
  void ResetDamageOnline(int player);

  // The weak combo's next state for the state `current`, strength `strength` and meter `meter`.
  static std::string WeakReactionFor(std::string_view current, float strength, float meter);
  // The hit level of an unkeyed hit on a fighter that is not weak.
  static float HitLevel(float strength, bool blocking, float meter);

  void OnCreated() override;
  void OnContactEnter(engine::Volume& other) override;
  void OnContactStay(engine::Volume& other) override;
  void OnContactExit(engine::Volume& other) override;

 private:
  enum class Side { Right, Left };
  void SideReaction(Side side, float strength);
  void BackReaction(float strength);
  void WeakAnimation(float strength);
  void HitLevelReaction(float strength);
  void KeywordReaction(const std::string& keyword, float strength, const std::string& attackName, float distance);
  void FreezeReaction(const std::string& attackName);
  void PrisonReaction(float distance);
  void ShadowTrampReaction();
  void KnockBack(float horizontal, float vertical);
  void Shake(float magnitude, float roughness);
  engine::Routine FreezeWatch();
  engine::Routine RecoverAfterDelay();
  engine::Routine RestoreShield();

  bool Flag(std::string_view name) const;
  void SetFlag(std::string_view name, bool value);
  std::string CurrentState() const;
  bool InOrEntering(std::string_view state) const;
  bool Awakened() const;
  bool IsMain() const;
  bool Online() const;
  bool OwnsThisFighter() const;
  std::string Element() const;
  engine::Object* ShadowGrab() const;
  engine::Object* OtherFighter() const;

  // The other object overlaps one of this fighter's trigger volumes.
  bool InHurtBox(const engine::Volume& other) const;
  void TrackContact(engine::Volume& other);

  // Attack volumes inside the hurt box that have already hit.
  std::vector<engine::Ref<engine::Volume>> inside_;
};

}  // namespace vantor
