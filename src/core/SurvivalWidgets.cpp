/*
 * Adjusts scene objects to the current mode, mostly through InSurvival, which answers yes, no or
 * unknown. The mode widgets act only on a definite answer, so an unknown one leaves their object
 * untouched. SurvivalRecord consults the player record instead of the mode.
 */
#include "core/SurvivalWidgets.h"

#include <cmath>
#include <optional>

#include "core/ModeWidgets.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {

// Whether the current mode is survival; nothing (with a log line) without a global state.
std::optional<bool> InSurvival(const engine::Component& widget) {
  std::optional<GameMode> mode = CurrentGameMode();
  if (!mode) {
    engine::Log::Warning(widget.className() + " on '" + widget.name() +
                         "': no global state to read the mode from; the object stays as it is");
    return std::nullopt;
  }
  return *mode == GameMode::Survival;
}

void RemoveObject(engine::Component& widget) { widget.runtime().Destroy(&widget.object()); }

void SetTexts(engine::Component& widget, const std::string& value) {
  for (engine::ui::Text* text : widget.object().GetComponents<engine::ui::Text>()) text->text = value;
}

}  // namespace

void ShowInSurvival::OnFirstFrame() {
  // The first test makes sure there is an answer before it is read; an empty optional must not be
  // dereferenced.
  if (auto survival = InSurvival(*this); survival && !*survival) RemoveObject(*this);
}

void RemoveInSurvival::OnFirstFrame() {
  if (auto survival = InSurvival(*this); survival && *survival) RemoveObject(*this);
}

void ChangeInSurvival::OnFirstFrame() {
  if (auto survival = InSurvival(*this); survival && *survival) SetTexts(*this, changeText);
}

void SurvivalView::OnFirstFrame() {
  // Text takes precedence over `off`: the early return means such an object is never removed here
  // and needs no global state.
  if (!changeText.empty()) {
    SetTexts(*this, changeText);
    return;
  }
  auto survival = InSurvival(*this);
  if (!survival) return;
  // One comparison covers both settings: with `off` false, another mode gives false == false and
  // removes the object, while survival gives true == false and keeps it.
  if (*survival == off) RemoveObject(*this);
}

void SurvivalRecord::OnFirstFrame() {
  if (!SystemManager::i) {
    engine::Log::Warning("SurvivalRecord on '" + name() + "': no player record; the object stays as it is");
    return;
  }
  const float best = SystemManager::i->qvPlayer.survivalRecord;
  // NaN would pass a plain `<= 0` test, and neither NaN nor infinity can be converted to an
  // integer below.
  if (!std::isfinite(best) || best <= 0.f) {
    RemoveObject(*this);
    return;
  }
  // The cast drops the fraction, so 12.9 shows as "12".
  if (recordValue) recordValue->text = std::to_string(static_cast<long long>(best));
}

ENGINE_REFLECT(ShowInSurvival) {}
ENGINE_REFLECT(RemoveInSurvival) {}
ENGINE_REFLECT(ChangeInSurvival) { Field("changeText", &ChangeInSurvival::changeText); }
ENGINE_REFLECT(SurvivalView) {
  Field("changeText", &SurvivalView::changeText);
  Field("off", &SurvivalView::off);
}
ENGINE_REFLECT(SurvivalRecord) { Field("recordValue", &SurvivalRecord::recordValue); }

}  // namespace vantor
