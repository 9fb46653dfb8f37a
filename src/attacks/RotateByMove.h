#pragma once
// Leaning into movement, and skinned-mesh helpers:
//   RotateByMove      leans its object into its own movement (about x by how far it goes
//                     forward, about z sideways, around the `x_fix` / `z_fix` rest angles) with the
//                     heading of `targetMovement`, turning at most `mag` degrees a frame
//   RotateByMovement  leans its bone into its movement, less when almost still, and no further
//                     back than the body allows (a limit that grows while the `SpineBone` is bent)
//   SetBones          makes `newPart` use `original`'s skeleton on its first frame
//   MeshSwapper       switches between `modelA` and `modelB` on one skeleton with the H key
// A `max` equal to `min` in RotateByMovement reads every movement as full movement.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class SkinnedMeshRenderer;
class StateMachine;
}  // namespace engine

namespace vantor {

class RotateByMove : public engine::Component {
 public:
  engine::Ref<engine::Object> targetMovement;
  float limitAngle = 45.f;
  float x_fix = 200.f;
  float z_fix = 200.f;
  float minSpeed = 10.f;
  float maxSpeed = 150.f;
  float transitionSpeed = 4.f;
  bool invertLimit = false;
  bool bodyLimit = false;
  float bodyAngleLimit = 0.f;
  engine::Quaternion targetRot = engine::Quaternion::identity();
  engine::Vector3 lastPosition;
  engine::Vector3 dir;
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float mag = 0.f;
  float targetMag = 0.f;

  void GetMovement();
  void SetLimit();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class RotateByMovement : public engine::Component {
 public:
  float OGangleLimit = 45.f;
  float OGSpeed = 125.f;
  float angleLimit = 0.f;
  float speed = 0.f;
  float iddle = 2.5f;
  engine::Vector3 lastPosition;
  engine::Vector3 dir;
  engine::Quaternion targetRot = engine::Quaternion::identity();
  float mag = 0.f;
  float min = 0.0001f;
  float max = 0.015f;
  engine::Quaternion originalLocalRot = engine::Quaternion::identity();
  float speedTransition = 250.f;
  engine::Ref<engine::Object> SpineBone;
  float spineLimit = 3.f;
  bool bodyLimit = false;
  float bodyLimitAngle = -30.f;
  float bodyCollitionAngle = 20.f;
  float spineAngle = 30.f;
  float x = 0.f;
  float targetX = 0.f;
  float z = 0.f;

  void GetMovement();
  void CheckBodyCollition();
  void Rotate();

  void OnFirstFrame() override;
  void OnFrame() override;
};

class SetBones : public engine::Component {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> newPart;
  engine::Ref<engine::SkinnedMeshRenderer> original;

  void OnFirstFrame() override;
};

class MeshSwapper : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> animator;
  engine::Ref<engine::SkinnedMeshRenderer> modelA;
  engine::Ref<engine::SkinnedMeshRenderer> modelB;
  bool usingA = true;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Show(engine::SkinnedMeshRenderer* shown, engine::SkinnedMeshRenderer* hidden);
};

}  // namespace vantor
