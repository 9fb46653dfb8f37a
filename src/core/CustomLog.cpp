/*
 * Appends messages to one on-screen text, reached through the shared handle `i`. A duplicate
 * leaves before taking the handle, so the first instance stays registered until its own
 * destruction releases it, and messages are dropped while no text is assigned.
 */
#include "core/CustomLog.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CustomLog> CustomLog::i;

void CustomLog::OnFirstFrame() {
  if (i && i.get() != this) {
    runtime().Destroy(&object());
    return;
  }
  i.Take(this);
}

void CustomLog::OnDestroyed() {
  i.Release(this);
}

void CustomLog::AddMessage(std::string message) {
  if (content) content->SetText(content->text + message + "\n\n");
}

void CustomLog::Clear() {
  if (content) content->SetText("");
}

void CustomLog::OnFrame() {
  if (engine::Input::GetKey(engine::KeyCode::E)) AddMessage("TEST");
}

ENGINE_REFLECT(CustomLog) {
  Field("content", &CustomLog::content);
  Method("AddMessage", &CustomLog::AddMessage);
  Method("Clear", &CustomLog::Clear);
}

}  // namespace vantor
