/*
 * Passes a component's requests on to its object and runtime, and reaches methods by name through
 * the reflection data of its class. SetEnabled decides from life_ whether a change of the flag
 * also calls OnEnabled or OnDisabled. Routines and delayed calls go to the runtime with this
 * component as their owner, so it must be attached to an object before they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }
const std::string& Component::name() const { return object_->name; }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is kept even when no callback may run yet, as for a component that is unattached, not
  // yet created, on an inactive object or about to be destroyed.
  if (!object_ || !life_.created || !object_->activeInHierarchy() || life_.destroyPending) return;
  if (value && !life_.enabledCalled) {
    // Set before the callback, so that a SetEnabled(false) made inside OnEnabled still finds it
    // set and calls OnDisabled.
    life_.enabledCalled = true;
    if (!life_.started) object_->runtime().NoteFirstFrameDue();
    OnEnabled();
  } else if (!value && life_.enabledCalled) {
    life_.enabledCalled = false;
    OnDisabled();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return runtime().StartRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view methodName) {
  const ClassInfo* info = classInfo();
  const MethodInfo* method = info ? info->FindMethod(methodName) : nullptr;
  if (!method || !method->routine) {
    Log::Error("StartRoutine: " + className() + " has no routine named '" + std::string(methodName) + "'");
    return {};
  }
  // An empty argument is converted to the type the method declares; if that fails, the method gets
  // the empty argument itself.
  auto arg = ConvertArg({}, method->arg);
  return StartRoutine(method->routine(*this, arg ? *arg : MethodArg{}));
}

void Component::StopRoutine(const RoutineHandle& routine) { runtime().StopRoutine(routine); }
void Component::StopAllRoutines() { runtime().StopRoutinesOf(*this); }

void Component::Invoke(std::string_view method, float delay) {
  runtime().Invoke(*this, method, delay, 0.f);
}

void Component::InvokeRepeating(std::string_view method, float firstDelay, float period) {
  // Written as a negated comparison so that NaN is caught as well as zero and negative periods.
  if (!(period > 0.f)) {
    Log::Warning("InvokeRepeating '" + std::string(method) + "': the period must be above 0; calling once");
    period = 0.f;
  }
  runtime().Invoke(*this, method, firstDelay, period);
}

void Component::CancelInvoke() { runtime().CancelInvoke(*this, {}); }
void Component::CancelInvoke(std::string_view method) { runtime().CancelInvoke(*this, method); }
bool Component::IsInvoking(std::string_view method) const { return runtime().IsInvoking(*this, method); }
bool Component::IsInvoking() const { return runtime().IsInvoking(*this, {}); }

const ClassInfo* Component::classInfo() const {
  // typeid gives the most derived class. Only a successful lookup is cached; a class not found is
  // looked up again on the next call.
  if (!classInfo_) classInfo_ = Registry::Find(std::type_index(typeid(*this)));
  return classInfo_;
}

const std::string& Component::className() const {
  static const std::string unknown = "(unregistered component)";
  const ClassInfo* info = classInfo();
  return info ? info->name : unknown;
}

bool Component::HasMethod(std::string_view method) const {
  const ClassInfo* info = classInfo();
  return info && info->FindMethod(method);
}

bool Component::CallMethod(std::string_view method, const MethodArg& arg, bool logMissing) {
  const ClassInfo* info = classInfo();
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m) {
    if (logMissing)
      Log::Error("No method '" + std::string(method) + "' on " + className() + " of '" + name() + "'");
    return false;
  }
  std::string error;
  // Unlike a missing method, a failed call is logged whatever logMissing says.
  if (!m->Call(*this, arg, error)) {
    Log::Error("Call of " + className() + "." + m->name + " on '" + name() + "': " + error);
    return false;
  }
  return true;
}

}  // namespace engine
