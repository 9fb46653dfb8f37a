/*
 * Resolves a path to an object and works the control on it through its pointer or edit calls. Tap
 * and Type both go through FindPath and send nothing to an object that is inactive in the
 * hierarchy.
 */
#include "core/UiDriver.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

namespace vantor::ui_driver {

engine::Object* FindPath(engine::Runtime& runtime, std::string_view path) {
  const size_t slash = path.find('/');
  // Without a slash, substr takes the whole path; "Lobby/Join/Code" looks up the root "Lobby" and
  // then "Join/Code" below it.
  engine::Object* root = runtime.Find(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  engine::Transform* found = root->transform().Find(path.substr(slash + 1));
  return found ? &found->object() : nullptr;
}

bool Tap(engine::Runtime& runtime, std::string_view path) {
  engine::Object* object = FindPath(runtime, path);
  auto* button = object && object->activeInHierarchy() ? object->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) return false;
  button->PointerDown();
  button->PointerUp(true);
  // True means the calls were made, not that the button reacted.
  return true;
}

bool Type(engine::Runtime& runtime, std::string_view path, const std::string& text) {
  engine::Object* object = FindPath(runtime, path);
  auto* field = object && object->activeInHierarchy() ? object->GetComponent<engine::ui::InputField>() : nullptr;
  if (!field) return false;
  field->SetTextFromUser(text);
  field->EndEdit();
  return true;
}

}  // namespace vantor::ui_driver
