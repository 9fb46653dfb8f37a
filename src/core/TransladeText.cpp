/*
 * Looks up VariableName once in the table held by TransladeController and copies the match into
 * the UI text, so the table must be filled by then and later changes to it do not reach the
 * screen.
 */
#include "core/TransladeText.h"

#include "core/TransladeController.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void TransladeText::OnFirstFrame() {
  textElement = GetComponent<engine::ui::Text>();
  if (!textElement) {
    engine::Log::Warning("TransladeText on '" + name() + "': no UI text on the object");
    return;
  }
  if (!TransladeController::i) return;
  if (const std::string* entry = TransladeController::i->translation.Find(VariableName))
    textElement->text = *entry;
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(TransladeText) { Field("VariableName", &TransladeText::VariableName); }
}  // namespace vantor
