#pragma once
// Click and selection components that act on other UI elements without code of their own. The
// click components add their listener to the button on their own object on their first frame;
// HideObject's ToggleHide is bound in the scene.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class EventSystem;
}

namespace vantor {

// Activates `element`.
class ActivateOnClick : public engine::Component {
 public:
  engine::Ref<engine::Object> element;
  void Activate();
  void OnFirstFrame() override;
};

// Creates a copy of `Creation` at the template's own position and rotation, without parent.
class CreateOnClick : public engine::Component {
 public:
  engine::TemplateRef Creation;
  void Create();
  void OnFirstFrame() override;
};

// Destroys each element `time` seconds (game time) after the click.
class DestroyOnClick : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> elements;
  float time = 2.f;
  void Destroy();
  void OnFirstFrame() override;
};

// Closes each element through its pop-in scaler (IncreaseSize's Decrease(0)): each starts
// shrinking at once and switches itself off when it has shrunk.
class DecreaseOnClick : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> elements;
  void Decrease();
  void OnFirstFrame() override;
};

// Flips the active state of `objectToHide`.
class HideObject : public engine::Component {
 public:
  engine::Ref<engine::Object> objectToHide;
  void ToggleHide();
};

// Keeps a UI element selected for key and controller navigation: whenever nothing is selected it
// selects the last selection again.
class EventSystemKeepSelected : public engine::Component {
 public:
  engine::Ref<engine::Object> lastSelected;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::ui::EventSystem> eventSystem_;
};

// Markers without behaviour, carried by some scene objects.
class ShowOnlyOnEditor : public engine::Component {};
class ShowQuitAlert : public engine::Component {};
class MoveCanvas : public engine::Component {};

}  // namespace vantor
