/*
 * Reads an attack's effect out of its template and hands controller references on to the parts of
 * an attack. TemplateEffect works on the template's JSON, so the effect is known before any object
 * is created, as CreateSideAttack needs for its placement. The two linking components copy
 * references once, on their first frame, so the source must hold its controllers by then.
 */
#include "lan/AtkDescription.h"

#include "lan/AttacksController_LM.h"
#include "lan/FxController.h"

namespace vantor {

AtkEffect AtkDescription::TemplateEffect(const engine::Template& attack) {
  const nlohmann::json& root = attack.root();
  auto components = root.find("components");
  if (components == root.end() || !components->is_array()) return AtkEffect::None;
  for (const nlohmann::json& c : *components) {
    // The object test comes first because value() throws on any other JSON type. The first
    // matching component decides, even if it has no usable effect.
    if (!c.is_object() || c.value("type", std::string()) != "AtkDescription") continue;
    auto fields = c.find("fields");
    if (fields == c.end() || !fields->is_object()) return AtkEffect::None;
    auto effect = fields->find("effect");
    if (effect == fields->end() || !effect->is_number_integer()) return AtkEffect::None;
    const int value = effect->get<int>();
    // The range is checked before the cast, so a number outside the enum becomes None.
    return value >= 0 && value <= static_cast<int>(AtkEffect::EarthStun) ? static_cast<AtkEffect>(value)
                                                                         : AtkEffect::None;
  }
  return AtkEffect::None;
}

void CompleteAtkDescription::OnFirstFrame() {
  // The copy replaces whatever `to` held, even with an empty reference.
  if (!from || !to) return;
  to->attacksController = from->attacksController;
  to->fxController = from->fxController;
}

void AddToAtkManager_LM::OnFirstFrame() {
  if (parentAtkDescription && atkDescription)
    atkDescription->attacksController = parentAtkDescription->attacksController;
}

ENGINE_REFLECT(AtkDescription) {
  // The names "AtkDescription" and "effect" are also searched for as text in TemplateEffect; a
  // rename must change both places.
  Field("id", &AtkDescription::id);
  Field("owner", &AtkDescription::owner);
  Field("damage", &AtkDescription::damage);
  Field("hp", &AtkDescription::hp);
  Field("effect", &AtkDescription::effect);
  Field("attacksController", &AtkDescription::attacksController);
  Field("fxController", &AtkDescription::fxController);
  Field("indestructible", &AtkDescription::indestructible);
  Field("unblockable", &AtkDescription::unblockable);
}

ENGINE_REFLECT(CompleteAtkDescription) {
  Field("from", &CompleteAtkDescription::from);
  Field("to", &CompleteAtkDescription::to);
}

ENGINE_REFLECT(AddToAtkManager_LM) {
  Field("parentAtkDescription", &AddToAtkManager_LM::parentAtkDescription);
  Field("atkDescription", &AddToAtkManager_LM::atkDescription);
}

}  // namespace vantor
