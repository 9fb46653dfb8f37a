#include "attacks/DestroyByTime.h"

#include "attacks/AttackNetwork.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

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
  if (attacknet::Connected()) VantorDestroy();
  runtime().Destroy(&object());
}

void DestroyByTime::VantorDestroy() { attacknet::Destroy(object()); }

ENGINE_REFLECT(DestroyByTime) {
  Field("time", &DestroyByTime::time);
  Field("_finalExplotion", &DestroyByTime::_finalExplotion);
  Method("FinalAnimation", &DestroyByTime::FinalAnimation);
  Method("ForceDestroy", &DestroyByTime::ForceDestroy);
  Method("VantorDestroy", &DestroyByTime::VantorDestroy);
}

}  // namespace vantor
