#pragma once
// The battle set-up of the game's early development, kept for test scenes. On its first frame
// (not online) it creates the player template at (5, -2, 5) and the enemy template at
// (-5, -2, -5), both turned as this object is, and then finds the objects tagged "Player" and
// "Enemy". Every physics step once its countdown has passed "GO!" it enables input again:
// - online: the keyboard driver of the objects tagged "Player" and "Enemy";
// - mobile: the player's touch driver, and the enemy's CPU opponent; an object tagged
//   "BlockInputs" is deactivated;
// - otherwise: the player's keyboard driver, and the enemy's keyboard driver when `multiplayer`
//   is set, else its CPU opponent.
// The countdown has passed "GO!" once its value has gone below 0 (it stays passed after the
// countdown object is removed).
#include "core/Counter.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class NormalMode : public engine::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kEnemyTag = "Enemy";
  static constexpr const char* kBlockInputsTag = "BlockInputs";
  static inline const engine::Vector3 kPlayerSpawn{5.f, -2.f, 5.f};
  static inline const engine::Vector3 kEnemySpawn{-5.f, -2.f, -5.f};
  static constexpr float kResumeTimeScale = 1.25f;

  engine::Ref<engine::Object> resumeButton;
  engine::Ref<Counter> counter;
  engine::TemplateRef playerTemplate;
  engine::TemplateRef enemyTemplate;
  engine::Ref<engine::Object> player;
  engine::Ref<engine::Object> enemy;
  bool multiplayer = false;
  bool mobile = false;
  bool online = false;

  // The player's animation flags "Attack" and "Jump".
  void Attacking(bool attack);
  void Jumping(bool jump);
  // Time scale 0 (not online) and the resume button shown.
  void pauseGame();
  // Time scale 1.25 and the resume button hidden.
  void ResumeGame();
  void quitGame();

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  void EnableInputs();
  engine::StateMachine* PlayerAnim() const;
  bool goPassed_ = false;
};

}  // namespace vantor
