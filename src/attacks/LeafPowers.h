#pragma once
// The leaf fighter's whip and grass special.
//
// `WhipController` (on the fighter) plays the whip's own state machine: a left or right lash
// ("LeftAtk", "RightAtk") with its sound after the side's delay, and rest ("Iddle"), to which a
// hit on the fighter returns it (the fighter's damage event, from the first frame on). `WhipBehavior`
// (state hook, enter) starts the lash of its side; `WhipOff` (exit) does nothing.
//
// `GrassSpecialController.StartSpecialAtk` (the special clip's healing moment): the wings open
// after `growDelay` and close `shirnkDelay` later, the HUD plays its healing effect on this
// fighter's side, and the fighter's damage meter is emptied.
#include "engine/anim/StateHook.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class WhipController : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> anim;  // the whip's
  engine::Ref<engine::Object> handFX;
  engine::Ref<engine::AudioSource> whipSound;
  float leftWhipSoundDelay = 0.f;
  float rightWhipSoundDelay = 0.f;

  void LeftWhipAtk();
  void RightWhipAtk();
  void PlayWhipSound();
  void IddleWhip();
  void NetIddleWhip();
  void ShowHandLeafFX();

  void OnFirstFrame() override;
};

class WhipBehavior : public engine::StateHook {
 public:
  bool left = false;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class WhipOff : public engine::StateHook {};

class GrassSpecialController : public engine::Component {
 public:
  engine::Ref<engine::Object> wings;  // carries a ChangeSize
  float growDelay = 0.f;
  float shirnkDelay = 0.f;

  void StartSpecialAtk();
  engine::Routine Wings();
};

}  // namespace vantor
