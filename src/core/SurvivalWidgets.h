#pragma once
// Small scene components that show, hide or re-word their object for survival. Each acts once,
// on its first frame. Without a global state object (no mode to read) the object stays as the
// scene made it.
//
//   ShowInSurvival    kept in survival, removed in every other mode
//   RemoveInSurvival  removed in survival, kept in every other mode
//   ChangeInSurvival  in survival its UI text becomes `changeText`
//   SurvivalView      a non-empty `changeText` becomes its UI text in every mode; with an empty
//                     one the object is removed in survival when `off`, elsewhere when not `off`
//   SurvivalRecord    removed while the player record's best survival run is 0, else
//                     `recordValue` shows it
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class ShowInSurvival : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class RemoveInSurvival : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class ChangeInSurvival : public engine::Component {
 public:
  std::string changeText;
  void OnFirstFrame() override;
};

class SurvivalView : public engine::Component {
 public:
  std::string changeText;
  bool off = false;
  void OnFirstFrame() override;
};

class SurvivalRecord : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> recordValue;
  void OnFirstFrame() override;
};

}  // namespace vantor
