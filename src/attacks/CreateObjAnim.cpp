/*
 * Places an unparented copy of the template passed with the call and keeps no handle to it; an
 * empty reference creates nothing.
 */
#include "attacks/CreateObjAnim.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void CreateObjAnim::CreateObj(engine::TemplateRef obj) {
  if (obj) engine::Instantiate(obj, transform().position(), transform().rotation());
}

ENGINE_REFLECT(CreateObjAnim) { Method("CreateObj", &CreateObjAnim::CreateObj); }

}  // namespace vantor
