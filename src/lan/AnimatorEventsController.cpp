/*
 * Turns the events of a LAN fighter's animations into attacks, effects, pushes and hit volume
 * changes. Attack events pass through the fighter's PlayerController_LM to its attacks controller,
 * which creates and sends the attack. Push events parse their text and start a routine that moves
 * the fighter once a frame, with one handle for each axis so that a new push can replace the old.
 * A reference that is missing along the way makes the event do nothing.
 */
#include "lan/AnimatorEventsController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/BattleSceneSingleton.h"
#include "core/SystemManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "lan/AnimationController_LM.h"
#include "lan/AtkDescription.h"
#include "lan/AttacksController_LM.h"
#include "lan/LanBattle.h"
#include "lan/NetEnums.h"
#include "lan/PlayerController_LM.h"
#include "lan/Special_LM.h"

namespace vantor {

namespace {
void SetHitVolume(engine::Object& fighter, engine::Vector3 center, engine::Vector3 size) {
  // Each box volume on the fighter gets the same shape, so a fighter with several boxes ends up
  // with identical ones.
  for (engine::BoxVolume* box : fighter.GetComponents<engine::BoxVolume>()) {
    box->center = center;
    box->size = size;
  }
}
}  // namespace

void AnimatorEventsController::OnCreated() {
  // A controller already assigned is kept; the search on the own object is the fallback.
  if (!playerController) playerController = GetComponent<PlayerController_LM>();
}

bool AnimatorEventsController::hostRole() const {
  // The role comes from SystemManager and not from the fighter's record, so pushes work without a
  // playerController.
  SystemManager* system = SystemManager::i.get();
  return system && system->playerType == PlayerType::Host;
}

void AnimatorEventsController::CreateAttack(engine::TemplateRef attack) {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter || !fighter->isHost()) return;
  if (AttacksController_LM* attacks = fighter->attacksController.get())
    attacks->CreateAndSendAttack(attack, object().layer, fighter->playerID, transform().position(),
                                 transform().rotation());
}

void AnimatorEventsController::CreateLandAtk() {
  if (PlayerController_LM* fighter = playerController.get()) CreateAttack(fighter->landAtk);
}

void AnimatorEventsController::CreateSideAttack(engine::TemplateRef attack) {
  PlayerController_LM* fighter = playerController.get();
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  if (!fighter || !fighter->isHost() || !registry || !attack) return;
  AttacksController_LM* attacks = fighter->attacksController.get();
  const engine::Object* main = registry->MainCharacter.get();
  // The target is the fighter on the other side. Without a main character the second branch yields
  // null, and the test below ends the event.
  engine::Object* target =
      main && object().layer == main->layer ? registry->Opponent.get() : registry->MainCharacter.get();
  if (!attacks || !target) return;
  // RightAtk places it on the target's right, any other effect on its left.
  const float side = AtkDescription::TemplateEffect(*attack) == AtkEffect::RightAtk ? 1.f : -1.f;
  // For a target at the origin whose right is (1,0,0), RightAtk gives (4,0,0) and any other effect
  // (-4,0,0).
  const engine::Vector3 position =
      target->transform().position() + target->transform().right() * (kSideDistance * side);
  // The quarter turn is applied to the attacker's own rotation, not to the target's: +90 degrees
  // about up for RightAtk, -90 otherwise.
  const engine::Quaternion rotation =
      transform().rotation() * engine::Quaternion::AngleAxis(90.f * side, engine::Vector3::up());
  attacks->CreateAndSendAttack(attack, object().layer, fighter->playerID, position, rotation);
}

engine::Object* AnimatorEventsController::CreateLocal(const engine::TemplateRef& fx) {
  if (!fx) return nullptr;
  engine::Object* created = engine::Instantiate(fx, transform().position(), transform().rotation());
  // The effect takes the fighter's layer on this phone, which may differ from the layer the other
  // phone gives its copy.
  if (created) created->layer = object().layer;
  return created;
}

void AnimatorEventsController::CreateFX(engine::TemplateRef fx) { CreateLocal(fx); }

void AnimatorEventsController::CreatePlayerFX(engine::TemplateRef fx) {
  engine::Object* created = CreateLocal(fx);
  // The fighter's record keeps a reference to the effect, so that it can be found again later;
  // without a record the effect still appears.
  if (PlayerController_LM* fighter = playerController.get(); fighter && created)
    fighter->playerFXList.emplace_back(created);
}

// Splits at the first comma: "4,0.5" gives 4 and 0.5, while "4" and "4,0.5,1" are refused. The
// outputs may already be written when the result is false, so use them only after true.
bool AnimatorEventsController::ParsePush(const std::string& push, float& speed, float& duration) {
  const size_t comma = push.find(',');
  if (comma == std::string::npos) return false;
  const std::string first = push.substr(0, comma), second = push.substr(comma + 1);
  char* end = nullptr;
  speed = std::strtof(first.c_str(), &end);
  // strtof stops at the first character it can't use, so anything left over means the text is no
  // number. An empty text leaves nothing over and needs its own test.
  if (first.empty() || *end != '\0') return false;
  duration = std::strtof(second.c_str(), &end);
  if (second.empty() || *end != '\0') return false;
  // strtof also accepts "inf" and "nan", which would put the fighter at a position that is no
  // number.
  return std::isfinite(speed) && std::isfinite(duration);
}

void AnimatorEventsController::GoHorizontal(std::string push) {
  if (!hostRole()) return;
  // The running push stops before the text is parsed, so an unreadable text still ends it.
  StopRoutine(horizontalCoroutine);
  float speed = 0, duration = 0;
  if (ParsePush(push, speed, duration)) horizontalCoroutine = StartRoutine(Push(false, speed, duration));
}

void AnimatorEventsController::GoVertical(std::string push) {
  if (!hostRole()) return;
  StopRoutine(verticalCoroutine);
  float speed = 0, duration = 0;
  if (ParsePush(push, speed, duration)) verticalCoroutine = StartRoutine(Push(true, speed, duration));
}

// Speed falls linearly with time. With "8,1" and frames of 0.25 s the speeds are 6, 4, 2 and 0,
// which moves the fighter 1.5 + 1 + 0.5 + 0 = 3 units; the fifth pass finds the time used up and
// ends.
engine::Routine AnimatorEventsController::Push(bool vertical, float speed, float duration) {
  float elapsed = 0;
  for (;;) {
    const float dt = engine::Time::deltaTime();
    // Tested before the division below: a duration of zero or less ends here at once, so the
    // divisor is always positive.
    if (elapsed >= duration) {
      Move(vertical, 0.f, dt);
      co_return;
    }
    elapsed += dt;
    Move(vertical, speed * std::clamp(1.f - elapsed / duration, 0.f, 1.f), dt);
    co_await engine::NextFrame();
  }
}

void AnimatorEventsController::Move(bool vertical, float speed, float deltaTime) {
  engine::Transform& t = transform();
  if (!vertical) {
    t.SetPosition(t.position() + t.right() * (speed * deltaTime));
    return;
  }
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  // Tested anew each frame, and for positive speeds alone, so a fighter can still back away. A
  // blocked push keeps running down its time; if the gap opens again it goes on at the speed it
  // has by then.
  if (speed > 0.f && registry && registry->DistanceBetweenPlayers() < kNoPushDistance) return;
  t.SetPosition(t.position() + t.forward() * (speed * deltaTime));
}

void AnimatorEventsController::StopJump() {
  if (!hostRole()) return;
  // Ends the pushes of both axes where they are, along with any other routine of this component.
  StopAllRoutines();
}

void AnimatorEventsController::NoDelay() {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter || !fighter->isHost() || !fighter->awake) return;
  // The state is looked up by a name built from the fighter's element; a name the enum lacks gives
  // no value and nothing is played.
  const std::optional<NetAnimation> movement = NetAnimationFromString(std::string(fighter->ElementName()) + "Movement");
  if (AnimationController_LM* animations = LanComponent<AnimationController_LM>(); animations && movement)
    animations->PlayAndSendAnimation(*movement, &object(), 0.1f);
}

void AnimatorEventsController::StartAwakening() {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter || !fighter->isHost()) return;
  if (Special_LM* special = fighter->specialController.get()) special->InitAwakening(*fighter, kAwakeningSeconds);
}

// Unlike StartAwakening this has no role test, so InitSpecial is called on both phones.
void AnimatorEventsController::StartSpecial() {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter) return;
  if (Special_LM* special = fighter->specialController.get()) special->InitSpecial(*fighter);
}

// Lowers the box to span heights -0.05 to 1.05, against 0 to 2 for the standing one, both measured
// from the fighter's origin.
void AnimatorEventsController::reduceCollider() { SetHitVolume(object(), {0, 0.5f, 0}, {1, 1.1f, 1}); }
void AnimatorEventsController::recoverCollider() { SetHitVolume(object(), {0, 1, 0}, {1, 2, 1}); }
void AnimatorEventsController::Restore(int) { recoverCollider(); }

ENGINE_REFLECT(AnimatorEventsController) {
  Field("playerController", &AnimatorEventsController::playerController);
  Method("CreateAttack", &AnimatorEventsController::CreateAttack);
  Method("CreateLandAtk", &AnimatorEventsController::CreateLandAtk);
  Method("CreateSideAttack", &AnimatorEventsController::CreateSideAttack);
  Method("CreateFX", &AnimatorEventsController::CreateFX);
  Method("CreatePlayerFX", &AnimatorEventsController::CreatePlayerFX);
  Method("GoHorizontal", &AnimatorEventsController::GoHorizontal);
  Method("GoVertical", &AnimatorEventsController::GoVertical);
  Method("StopJump", &AnimatorEventsController::StopJump);
  Method("NoDelay", &AnimatorEventsController::NoDelay);
  Method("StartAwakening", &AnimatorEventsController::StartAwakening);
  Method("StartSpecial", &AnimatorEventsController::StartSpecial);
  Method("reduceCollider", &AnimatorEventsController::reduceCollider);
  Method("recoverCollider", &AnimatorEventsController::recoverCollider);
  Method("Restore", &AnimatorEventsController::Restore);
}

}  // namespace vantor
