#pragma once
// The UI's current selection (the element that has the focus for key and game-pad navigation).
// The front end moves it; game code gives the focus to an element with SetSelected.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class EventSystem : public Component {
 public:
  // Selected when the event system is enabled and nothing is selected yet.
  Ref<Object> firstSelected;

  Object* currentSelected() const { return selected_.get(); }
  // Empty (nullptr) clears the selection.
  void SetSelected(Object* object) { selected_ = Ref<Object>(object); }
  // The same, callable by name from content.
  void Select(Ref<Object> object) { selected_ = object; }

  // The first enabled event system on an active object, or nullptr.
  static EventSystem* Current(const Runtime& runtime);

  void OnEnabled() override;

 private:
  Ref<Object> selected_;
};

}  // namespace engine::ui
