#pragma once
// The element shields of the classic fighter, one component per element on the fighter. The block
// state's hooks (ShieldHooks.h) call the raise and lower pair of the fighter's element:
//
//   Air     AirShieldController   the shield object grows toward full size every physics step and
//                                 its sound fades in; lowered, it shrinks toward 0.6 and is
//                                 switched off below 0.7 once the fighter is out of "BlockHit"
//   Water   WaterShieldController the front shield's state machine flag "On", the fighter's
//                                 "Blocking", dust while blocking; also the two side-shield flags
//                                 the CPU reads, refreshed every 0.5 s from the live attack list
//   Earth   ShieldController      the flag "On" of the state machine on the fighter's fourth child
//                                 (child 3), and "Blocking"
//   Fire    ShieldMannager        a particle shield with its sound (volume 0.3, pitch 1; lowered
//                                 0.2, 1.5); a repeated raise or lower is ignored
//   Light   LightShieldManager    a particle shield, its sound and the glow of the fighter's shield
//                                 mesh (LightWeapon); a repeated raise or lower is ignored
//   Leaf    LeafShieldController  the leaf shield's size change to `leafSize`, or to nothing
//   Shadow  ShadowHandController  (ShadowHand.h)
//
// `WaterShieldOff` sits on the water side-shield attacks; their animation events set the side
// flags of the fighter of the attack's side.
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/math/Vector3.h"

namespace vantor {

class LightWeapon;

class AirShieldController : public engine::Component {
 public:
  static constexpr float kLoweredSize = 0.6f;
  static constexpr float kOffBelow = 0.7f;
  static constexpr float kFullVolume = 0.05f;
  static constexpr float kVolumeUp = 0.005f;
  static constexpr float kVolumeDown = 0.01f;

  engine::Ref<engine::Object> shield;  // carries the shield's audio source
  bool IncreaseSize = false;
  bool DecreaseSize = false;
  float speed = 0.1f;   // share of the way to full size per physics step
  float dspeed = 0.05f;  // share of the way to 0.6 per physics step while lowering
  engine::Ref<engine::StateMachine> anim;

  void shieldOn();
  void shieldOff();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class WaterShieldController : public engine::Component {
 public:
  static constexpr float kCheckPeriod = 0.5f;
  static constexpr const char* kLeftShieldName = "WaterShieldLeft(Clone)";
  static constexpr const char* kRightShieldName = "WaterShieldRight(Clone)";

  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::Object> RightShield;
  engine::Ref<engine::Object> LeftShield;
  engine::Ref<engine::Object> FrontShield;  // its state machine has the flag "On"
  engine::Ref<engine::ParticleSystem> dust;
  bool RightShieldOn = false;
  bool LeftShieldOn = false;

  // Each flag follows whether this fighter's side lists a live side shield of its own side.
  void CheckShields();
  void shieldOn();
  void shieldOff();
  void WLeftShieldOn();
  void WLeftShieldOff();
  void ActiveLeftShield() { LeftShieldOn = true; }
  void ActiveRightShield() { RightShieldOn = true; }
  void DeactiveLeftShield() { LeftShieldOn = false; }
  void DeactiveRightShield() { RightShieldOn = false; }

  void OnFirstFrame() override;

 private:
  void SetFront(bool on);
};

class WaterShieldOff : public engine::Component {
 public:
  void ActivateShield() { SetFlag(true); }
  void DeactivateShield() { SetFlag(false); }

 private:
  void SetFlag(bool value);
};

class ShieldController : public engine::Component {
 public:
  static constexpr size_t kShieldChild = 3;

  engine::Ref<engine::StateMachine> anim;

  void shieldOn() { Set(true); }
  void shieldOff() { Set(false); }

  void OnFirstFrame() override;

 private:
  void Set(bool on);
};

class ShieldMannager : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::ParticleSystem> shield;
  engine::Ref<engine::AudioSource> sound;
  bool On = false;

  void shieldOn();
  void shieldOff();

  void OnFirstFrame() override;
};

class LightShieldManager : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::ParticleSystem> shield;
  engine::Ref<engine::AudioSource> sound;
  bool On = false;
  engine::Ref<LightWeapon> weapon;

  void shieldOn();
  void shieldOff();

  void OnFirstFrame() override;
};

class LeafShieldController : public engine::Component {
 public:
  engine::Ref<engine::Object> leafShield;  // carries a ChangeSize
  std::vector<engine::Ref<engine::StateMachine>> leafAnimatorList;
  engine::Vector3 leafSize = engine::Vector3::one();
  engine::Ref<engine::ParticleSystem> leafShieldExplotion;

  void ShieldOn();
  void ShieldOff();
  void ShieldHit();

 private:
  void ChangeTo(engine::Vector3 size);
};

}  // namespace vantor
