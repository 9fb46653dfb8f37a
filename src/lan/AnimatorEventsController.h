#pragma once
// The LAN fighter's animation events. Both phones play the fighters' states, so every event fires
// on both; what creates attacks or moves the fighter acts on the host only (the guest sees the
// attacks through their messages and the pushes through the positions), local effects and the
// hit volume act on each phone by itself.
//
// A push text is "V,T": a start speed V (units per second, negative for the other way) that
// falls to 0 over T seconds. A forward push stops short of an opponent closer than 3; each axis
// runs one push at a time, a new one replacing the running one.
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerController_LM;

class AnimatorEventsController : public engine::Component {
 public:
  static constexpr float kAwakeningSeconds = 30.f;
  static constexpr float kSideDistance = 4.f;
  static constexpr float kNoPushDistance = 3.f;

  engine::Ref<PlayerController_LM> playerController;
  engine::RoutineHandle verticalCoroutine;
  engine::RoutineHandle horizontalCoroutine;

  void OnCreated() override;

  void CreateAttack(engine::TemplateRef attack);
  void CreateLandAtk();
  void CreateSideAttack(engine::TemplateRef attack);
  void CreateFX(engine::TemplateRef fx);
  void CreatePlayerFX(engine::TemplateRef fx);
  void GoHorizontal(std::string push);
  void GoVertical(std::string push);
  void StopJump();
  void NoDelay();
  void StartAwakening();
  void StartSpecial();
  void reduceCollider();
  void recoverCollider();
  // On every entry into a movement state (MovementStateEvents calls the same): the standing hit volume.
  void Restore(int playerLayer);

  // "V,T" as the start speed and the duration; false unless it is two numbers.
  static bool ParsePush(const std::string& push, float& speed, float& duration);

 private:
  engine::Routine Push(bool vertical, float speed, float duration);
  void Move(bool vertical, float speed, float deltaTime);
  engine::Object* CreateLocal(const engine::TemplateRef& fx);
  bool hostRole() const;
};

}  // namespace vantor
