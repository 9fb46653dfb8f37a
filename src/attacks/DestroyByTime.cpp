/*
 * Removes an attack either on a timer started on the first frame or at once through ForceDestroy.
 * Both ways use FinalAnimation for the optional closing effect, which reads this object's pose and
 * so needs the object to exist still.
 */
#include "attacks/DestroyByTime.h"

#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void DestroyByTime::OnFirstFrame() {
  if (_finalExplotion) Invoke("FinalAnimation", time);
  runtime().Destroy(&object(), time);
}

void DestroyByTime::FinalAnimation() {
  if (_finalExplotion) engine::Instantiate(_finalExplotion, transform().position(), transform().rotation());
}

void DestroyByTime::ForceDestroy() {
  FinalAnimation();
  if (mp::Active().IsConnected()) VantorDestroy();
  runtime().Destroy(&object());
}

void DestroyByTime::VantorDestroy() { mp::Active().Destroy(object()); }

ENGINE_REFLECT(DestroyByTime) {
  Field("time", &DestroyByTime::time);
  Field("_finalExplotion", &DestroyByTime::_finalExplotion);
  // OnFirstFrame starts this method by its text name, so the two strings must stay equal.
  Method("FinalAnimation", &DestroyByTime::FinalAnimation);
  Method("ForceDestroy", &DestroyByTime::ForceDestroy);
  Method("VantorDestroy", &DestroyByTime::VantorDestroy);
}

}  // namespace vantor
