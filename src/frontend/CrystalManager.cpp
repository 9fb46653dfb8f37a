/*
 * Turns the crystal amount in SystemManager's record into plain text and puts it in a label, on
 * the first frame and again whenever UpdateCrystals is called.
 */
#include "frontend/CrystalManager.h"

#include <charconv>
#include <cmath>

#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CrystalManager> CrystalManager::i;

std::string CounterText(float value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  // With no precision given, to_chars writes the shortest digits that read back as the same float:
  // 100 gives "100". The largest float needs 39 digits, so 64 characters are enough.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  // Negative zero is finite and would otherwise show its sign.
  return text == "-0" ? "0" : text;
}

void CrystalManager::OnFirstFrame() {
  if (!i.Claim(this)) return;
  UpdateCrystals();
}

void CrystalManager::UpdateCrystals() {
  if (number && SystemManager::i) number->text = CounterText(SystemManager::i->qvPlayer.crystals);
}

ENGINE_REFLECT(CrystalManager) {
  Field("number", &CrystalManager::number);
  Method("UpdateCrystals", &CrystalManager::UpdateCrystals);
}

}  // namespace vantor
