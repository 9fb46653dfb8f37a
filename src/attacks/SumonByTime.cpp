/*
 * Creates objects at an attack's place, after a delay, at intervals or on the first frame. The
 * timed components only set up a call by name in OnFirstFrame, and that name must match a Method
 * entry in the type's reflect block. The called method reads position and rotation when it runs,
 * so the object appears where the attack is by then. Where the layer is copied, it puts the new
 * object on the attack's side.
 */
#include "attacks/SumonByTime.h"

#include "attacks/ChangeRendererMat.h"
#include "attacks/ConfigAttackLayer.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// --- SumonByTime ------------------------------------------------------------------------------

void SumonByTime::OnFirstFrame() { Invoke("Sumon", time); }

// The checks run when the delay ends, and a failed one leaves at once, so `destroyAfterSumon` does
// not end the attack in that case.
void SumonByTime::Sumon() {
  if (ignoreIfWeak && ConfigAttackLayer::IsWeak(object())) return;
  // An object without a BoxVolume passes this test; only a box that exists and is disabled stops
  // the creation.
  if (ignoreIfCollides)
    if (auto* box = GetComponent<engine::BoxVolume>(); box && !box->enabled()) return;
  const engine::Transform& t = transform();
  const engine::Quaternion rotation = copyParentRotation ? t.rotation() : engine::Quaternion::identity();
  if (GameController::IsOutsideStage(t.position(), kStageRadius)) return;
  if (create) {
    if (!mp::Active().IsConnected()) {
      engine::Object* made = engine::Instantiate(create, t.position(), rotation);
      if (made && attack) made->layer = object().layer;
    } else if (mp::Active().IsMine(object())) {
      // Clients that do not own the attack create nothing here, which keeps the network creation
      // to the owner alone.
      if (engine::Object* made = mp::Active().Instantiate(create, t.position(), rotation)) made->layer = object().layer;
    }
  }
  // Reached even when `create` is empty or this client does not own the attack.
  if (destroyAfterSumon) runtime().Destroy(&object());
}

// --- CreateObject -----------------------------------------------------------------------------

void CreateObject::OnFirstFrame() { Invoke("Create", delay); }

void CreateObject::Create() {
  if (!obj || ConfigAttackLayer::IsWeak(object())) return;
  const engine::Transform& t = transform();
  // Each part of `addPosition` runs along one of the attack's axes: (0, 1, 2) puts the object 1
  // along its up and 2 along its forward, whichever way it faces.
  const engine::Vector3 at =
      t.position() + t.right() * addPosition.x + t.up() * addPosition.y + t.forward() * addPosition.z;
  engine::Object* made = engine::Instantiate(obj, at, t.rotation());
  if (!made) return;
  made->layer = object().layer;
  if (auto* paint = GetComponent<ChangeRendererMat>()) paint->ChangeColor(*made);
}

// --- CreateByTime -----------------------------------------------------------------------------

void CreateByTime::OnFirstFrame() { InvokeRepeating("Sumon", delay, time); }

// Leaves the new object's layer and colours alone, unlike CreateObject.
void CreateByTime::Sumon() {
  if (creation) engine::Instantiate(creation, transform().position(), transform().rotation());
}

// --- ObjectSpawner ----------------------------------------------------------------------------

void ObjectSpawner::OnFirstFrame() { InvokeRepeating("Create", startDelay, interval); }

void ObjectSpawner::Create() {
  if (obj) engine::Instantiate(obj, transform().position(), transform().rotation());
}

// --- SumonChildAtk ----------------------------------------------------------------------------

void SumonChildAtk::OnFirstFrame() {
  if (!atkTemplate) return;
  const engine::Transform& t = transform();
  // Multiplying on the right turns in the attack's own axes: at a yaw of 90, an offset of (0, 30,
  // 0) gives a yaw of 120.
  const engine::Quaternion rotation = t.rotation() * engine::Quaternion::Euler(rotationOffset);
  if (engine::Object* made = engine::Instantiate(atkTemplate, t.position() + offset, rotation))
    made->layer = object().layer;
}

ENGINE_REFLECT(SumonByTime) {
  Field("create", &SumonByTime::create);
  Field("time", &SumonByTime::time);
  Field("attack", &SumonByTime::attack);
  Field("destroyAfterSumon", &SumonByTime::destroyAfterSumon);
  Field("copyParentRotation", &SumonByTime::copyParentRotation);
  Field("ignoreIfCollides", &SumonByTime::ignoreIfCollides);
  Field("ignoreIfWeak", &SumonByTime::ignoreIfWeak);
  Method("Sumon", &SumonByTime::Sumon);
}

ENGINE_REFLECT(SummonByTime) {}

ENGINE_REFLECT(CreateObject) {
  Field("obj", &CreateObject::obj);
  Field("delay", &CreateObject::delay);
  Field("addPosition", &CreateObject::addPosition);
  Method("Create", &CreateObject::Create);
}

ENGINE_REFLECT(CreateByTime) {
  Field("creation", &CreateByTime::creation);
  Field("delay", &CreateByTime::delay);
  Field("time", &CreateByTime::time);
  Method("Sumon", &CreateByTime::Sumon);
}

ENGINE_REFLECT(ObjectSpawner) {
  Field("obj", &ObjectSpawner::obj);
  Field("interval", &ObjectSpawner::interval);
  Field("startDelay", &ObjectSpawner::startDelay);
  Method("Create", &ObjectSpawner::Create);
}

ENGINE_REFLECT(SumonChildAtk) {
  Field("atkTemplate", &SumonChildAtk::atkTemplate);
  Field("offset", &SumonChildAtk::offset);
  Field("rotationOffset", &SumonChildAtk::rotationOffset);
}

}  // namespace vantor
