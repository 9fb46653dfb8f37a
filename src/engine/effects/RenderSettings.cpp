/*
 * Keeps the sky material and ambient colour in one function-local static, built on first use,
 * which the static accessors read and write.
 */
#include "engine/effects/RenderSettings.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
  MaterialRef skybox;
  Color ambient{0.2f, 0.2f, 0.2f, 1.f};
};
State& state() {
  static State s;
  return s;
}
}  // namespace

const MaterialRef& RenderSettings::skybox() { return state().skybox; }
void RenderSettings::SetSkybox(MaterialRef sky) { state().skybox = std::move(sky); }
Color RenderSettings::ambientLight() { return state().ambient; }

// One non-finite channel rejects the whole colour, and the previous one stays.
void RenderSettings::SetAmbientLight(const Color& c) {
  if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) {
    Log::Warning("render settings: non-finite ambient colour ignored");
    return;
  }
  state().ambient = c;
}

// Assigning a fresh State keeps the defaults in one place, its initialisers.
void RenderSettings::Reset() { state() = State{}; }

}  // namespace engine
