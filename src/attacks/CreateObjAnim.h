#pragma once
// An animation event that creates a template at the carrier's position with its rotation, and
// nothing else.
#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace vantor {

class CreateObjAnim : public engine::Component {
 public:
  void CreateObj(engine::TemplateRef obj);
};

}  // namespace vantor
