/*
 * Schedules InitScript once, by its registered name; empty entries in the list are skipped and
 * nothing here switches the scripts off again.
 */
#include "attacks/EnableScriptByTime.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void EnableScriptByTime::OnFirstFrame() { Invoke("InitScript", time); }

void EnableScriptByTime::InitScript() {
  for (const auto& c : scripts)
    if (c) c->SetEnabled(true);
}

ENGINE_REFLECT(EnableScriptByTime) {
  Field("scripts", &EnableScriptByTime::scripts);
  Field("time", &EnableScriptByTime::time);
  Method("InitScript", &EnableScriptByTime::InitScript);
}

}  // namespace vantor
