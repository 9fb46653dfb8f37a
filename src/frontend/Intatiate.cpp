/*
 * Copies the background colour of a style record into a button on the first frame, or logs a
 * warning instead when either reference is unset.
 */
#include "frontend/Intatiate.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void Intatiate::OnFirstFrame() {
  if (!button || !buttonStyle) {
    engine::Log::Warning("Intatiate on '" + name() + "': needs a button and a button style");
    return;
  }
  button->normalColor = buttonStyle->bgColor;
}

ENGINE_REFLECT(Intatiate) {
  Field("buttonStyle", &Intatiate::buttonStyle);
  Field("button", &Intatiate::button);
  Field("text", &Intatiate::text);
}

}  // namespace vantor
