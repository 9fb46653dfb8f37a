/*
 * Runs the frame loop and owns the objects, systems, routines and delayed calls that take part in
 * it. Step advances the clock, then takes the components through first frames, physics and frame
 * callbacks, with routines and delayed calls in between. Destroy only queues its target, and
 * DestructionPass handles the queue at the end of the frame, after the callbacks. Between
 * BeginConstruction and the matching EndConstruction, creation and enabling callbacks are held
 * back, so a whole tree can be built before any component in it wakes.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Each thread has its own current runtime, so Current works only on a thread where one was
// constructed and still lives.
thread_local Runtime* g_current = nullptr;
// Frame lengths are floats: a wait of 0.3 s after three 0.1 s frames must count as over.
constexpr double kTimeTolerance = 1e-5;
}

// Runtimes on a thread nest: the newer one hides the older until its destructor puts previous_
// back, so they must end in reverse order of creation.
Runtime::Runtime() : previous_(g_current) { g_current = this; }

Runtime::~Runtime() {
  // Objects go while the systems still exist and this runtime is still current, because
  // DestroyObjectNow reports to each system and OnDestroyed may call Current.
  DestroyAllImmediately();
  // Systems go before the routines list so that nothing they own outlives the runtime.
  systems_.clear();
  systemIndex_.clear();
  // A coroutine handle does not free its frame by itself, so frames still suspended are destroyed
  // by hand.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  if (g_current == this) g_current = previous_;
}

Runtime& Runtime::Current() {
  if (!g_current) {
    Log::Error("No runtime is running");
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

void Runtime::SetTimeScale(float scale) {
  // Zero is accepted and halts scaled time, while unscaled and real time go on.
  if (!std::isfinite(scale) || scale < 0.f) {
    Log::Warning("Time scale " + std::to_string(scale) + " refused");
    return;
  }
  time_.timeScale = scale;
}

void Time::SetTimeScale(float scale) { Runtime::Current().SetTimeScale(scale); }

// --- frame loop -----------------------------------------------------------------------------------

template <class F>
void Runtime::ForEachComponent(F&& f, uint8_t callback) {
  // Index loops: callbacks may create objects and components (they start next frame).
  for (size_t i = 0; i < objects_.size(); ++i) {
    // The pointer survives growth of objects_, since the list moves its unique_ptrs and not the
    // objects. A callback mask of 0 turns both filters below off.
    Object* o = objects_[i].get();
    if (callback && !(o->frameCallbacks_ & callback)) continue;
    if (o->destroyPending_ || !o->activeInHierarchy()) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component& c = *o->components_[j];
      if (callback && !(c.frameCallbacks_ & callback)) continue;  // the class leaves it empty
      if (!c.enabled_ || c.life_.destroyPending || !c.life_.created) continue;
      f(c);
      if (!o->activeInHierarchy()) break;
    }
  }
}

void Runtime::Step(float unscaledSeconds) {
  // An unusable length becomes an empty frame, which still raises frameCount and runs the
  // callbacks.
  if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0.f) unscaledSeconds = 0.f;
  TimeState& t = time_;
  t.frameCount++;
  t.unscaledDeltaTime = unscaledSeconds;
  // The cap applies before the scale: with a cap of 0.1 and scale 2, a 0.5 s frame gives a
  // deltaTime of 0.2, while unscaledTime grows by the full 0.5.
  t.deltaTime = std::min(unscaledSeconds, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += unscaledSeconds;
  t.realtimeSinceStartup += unscaledSeconds;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PollInput();
  // First frames run before the physics steps too, so that a component is set up before its
  // first physics step or contact; the second pass catches components enabled during physics.
  RunFirstFrames();
  RunFixedSteps();
  RunFirstFrames();
  ForEachComponent([](Component& c) {
    // A component created in this frame has not had OnFirstFrame yet, so it gets no OnFrame
    // either.
    if (c.life_.started) c.OnFrame();
  }, Component::kOnFrame);
  ResumeRoutines(false);
  RunDelayedCalls();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AdvanceStateMachines(t.deltaTime);
  ForEachComponent([](Component& c) {
    if (c.life_.started) c.OnAfterFrame();
  }, Component::kOnAfterFrame);
  ResumeRoutines(true);
  DestructionPass();
}

void Runtime::RunFirstFrames() {
  if (!firstFramesDue_) return;
  // Cleared before the pass: components that become due during it set it again.
  firstFramesDue_ = false;
  const int64_t frame = time_.frameCount;
  bool waiting = false;
  ForEachComponent([frame, &waiting](Component& c) {
    if (c.life_.started) return;
    // A component added during frame 7 is left alone by both passes of that frame and starts in
    // frame 8.
    if (c.life_.createdFrame < frame) {
      c.life_.started = true;
      c.OnFirstFrame();
    } else {
      waiting = true;  // created this frame: due on the next one
    }
  });
  if (waiting) firstFramesDue_ = true;
}

void Runtime::StepFrames(int frames, float unscaledSeconds) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(unscaledSeconds);
}

void Runtime::StepSeconds(float seconds, float frameSeconds) {
  // Stopping half a frame early absorbs rounding: 1 s in 0.1 s frames ends at 0.95, so the tenth
  // step is taken and an eleventh is not. frameSeconds must be positive, or time never reaches the
  // end.
  double end = time_.unscaledTime + seconds - frameSeconds * 0.5;
  while (time_.unscaledTime < end && !quitRequested_) Step(frameSeconds);
}

void Runtime::RunFixedSteps() {
  TimeState& t = time_;
  // The remainder carries over between frames. With a fixed step of 0.02, a deltaTime of 0.05 runs
  // two steps and leaves 0.01 for the next frame.
  fixedAccumulator_ += t.deltaTime;
  // A small tolerance keeps float rounding from dropping a step (0.02 + 0.02 + ...).
  while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-6) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    ForEachComponent([](Component& c) {
      if (c.life_.started) c.OnPhysicsStep();
    }, Component::kOnPhysicsStep);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(t.fixedDeltaTime);
    t.inFixedStep = false;
  }
}

// --- objects --------------------------------------------------------------------------------------

Object* Runtime::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object* o = objects_.back().get();
  o->scene = activeScene;
  if (parent) {
    // The link is set directly, without activity callbacks, as the new object has no components
    // yet. The child also takes its parent's scene in place of the active one.
    o->transform_.parent_ = parent;
    Object::HierarchyChanged();
    parent->children_.push_back(&o->transform_);
    o->scene = parent->object().scene;
  }
  return o;
}

void Runtime::RegisterComponent(Component& component) {
  // Components added during construction are activated by EndConstruction; those on an inactive
  // object wait for ActivateComponents.
  if (constructing()) return;
  Object& o = component.object();
  if (!o.activeInHierarchy()) return;
  // Set before the callback, so that an activity change made inside OnCreated cannot create the
  // component a second time.
  component.life_.created = true;
  component.OnCreated();
  // OnCreated may have disabled or destroyed the component, deactivated its object or already
  // caused OnEnabled, so all of these are checked afresh.
  if (component.enabled_ && !component.life_.enabledCalled && o.activeInHierarchy() &&
      !component.life_.destroyPending) {
    component.life_.enabledCalled = true;
    if (!component.life_.started) NoteFirstFrameDue();
    component.OnEnabled();
  }
}

void Runtime::BeginConstruction() { ++constructionDepth_; }

void Runtime::EndConstruction(Object* root) {
  if (root) constructedRoots_.emplace_back(root);
  // Only the outermost EndConstruction activates; nested ones just record their root.
  if (--constructionDepth_ > 0) return;
  // The list is taken out first, because a callback may begin and end another construction, which
  // appends to the member.
  auto roots = std::move(constructedRoots_);
  constructedRoots_.clear();
  for (auto& r : roots) {
    Object* o = r.get();
    if (!o || !o->activeInHierarchy()) continue;
    // Pre-order over the active part of the tree.
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
      Object* cur = stack.back();
      stack.pop_back();
      if (!cur->activeInHierarchy()) continue;
      cur->ActivateComponents();
      auto& kids = cur->transform_.children_;
      // Pushed in reverse so that the first child is popped first, and its whole subtree is
      // handled before the second child.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
    }
  }
}

void Runtime::Destroy(Object* object, float delay) {
  if (!object) return;
  // A negative or non-finite delay counts as 0, making the object due in the next destruction
  // pass.
  double due = time_.time + std::max(0.f, std::isfinite(delay) ? delay : 0.f);
  for (auto& p : pendingDestroy_)
    if (p.target == object && !p.alive.expired()) {
      // Repeated requests keep the earliest time: at one moment, delays of 5 and then 2 seconds
      // give 2. The token check above matters because a new object may reuse a dead one's address.
      p.due = std::min(p.due, due);
      return;
    }
  pendingDestroy_.push_back({object, object->aliveToken(), true, due});
}

void Runtime::Destroy(Component* component) {
  if (!component || component->life_.destroyPending) return;
  // Two requests before the pass queue two entries; the second is skipped because deleting the
  // component expires its token.
  pendingDestroy_.push_back({component, component->aliveToken(), false, time_.time});
}

void Runtime::DestructionPass() {
  if (pendingDestroy_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroy_) {
    if (p.alive.expired()) continue;
    (p.due <= time_.time + kTimeTolerance ? due : later).push_back(p);
  }
  // Put back before anything is destroyed, so that requests made by the callbacks below are queued
  // for the next pass and not lost.
  pendingDestroy_ = std::move(later);
  for (auto& p : due) {
    if (p.alive.expired()) continue;  // went with an earlier parent
    if (p.isObject)
      DestroyObjectNow(*static_cast<Object*>(p.target));
    else
      DestroyComponentNow(*static_cast<Component*>(p.target));
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
}

void Runtime::DestroyComponentNow(Component& c) {
  // Marked before the callbacks, so that OnDisabled and OnDestroyed can neither start a routine on
  // this component nor queue it again.
  c.life_.destroyPending = true;
  if (c.life_.enabledCalled) {
    c.life_.enabledCalled = false;
    c.OnDisabled();
  }
  if (c.life_.created) c.OnDestroyed();
  StopRoutinesOf(c);
  // An empty method name matches all delayed calls of the component.
  CancelInvoke(c, {});
  Object& owner = *c.object_;
  auto& list = owner.components_;
  // Looked up only now, as the callbacks above may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  std::unique_ptr<Component> removed;
  if (it != list.end()) {
    removed = std::move(*it);
    list.erase(it);
  }
  owner.ComponentsChanged();
  removed.reset();  // deletes the component once neither the list nor a kept lookup holds it
}

void Runtime::DestroyObjectNow(Object& root) {
  // Collect the subtree first; callbacks below must not see half-removed children.
  std::vector<Object*> tree;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (Transform* child : o->transform_.children_) stack.push_back(&child->object());
  }
  // The whole subtree is marked before the first callback, so Find and the frame loop already pass
  // over all of it.
  for (Object* o : tree) o->destroyPending_ = true;
  // OnDisabled runs throughout the tree before the first OnDestroyed, so no component is torn down
  // while another still waits to be disabled.
  for (Object* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.life_.destroyPending = true;
      if (c.life_.enabledCalled) {
        c.life_.enabledCalled = false;
        c.OnDisabled();
      }
    }
  }
  for (Object* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.life_.created) c.OnDestroyed();
      StopRoutinesOf(c);
      CancelInvoke(c, {});
    }
    // Systems are told while the object still has its components and live tokens.
    for (auto& s : systems_) s->OnObjectDestroyed(*o);
  }
  root.transform_.DetachFromParent();
  // Children go with the root: their tokens expire now and the list sweep deletes them.
  for (Object* o : tree) {
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
    o->transform_.WorldChanged();
    Object::HierarchyChanged();
    // Every Ref into the tree reads empty from here on, although the memory stays until objects_
    // is swept.
    for (auto& c : o->components_) c->MarkDestroyed();
    o->MarkDestroyed();
  }
}

void Runtime::DestroyImmediately(Object* object) {
  if (!object || !object->alive()) return;
  ++tearDownDepth_;
  DestroyObjectNow(*object);
  --tearDownDepth_;
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
}

void Runtime::DestroyAllImmediately() {
  // Roots are gathered first because callbacks may add to objects_ during the teardown.
  std::vector<Object*> roots;
  for (auto& o : objects_)
    if (o->alive() && !o->transform_.parent_) roots.push_back(o.get());
  ++tearDownDepth_;
  for (Object* r : roots)
    if (r->alive()) DestroyObjectNow(*r);
  --tearDownDepth_;
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
  // Callbacks may have queued more requests, which must not outlast this teardown.
  pendingDestroy_.clear();
}

Object* Runtime::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name == name && o->activeInHierarchy() && !o->destroyPending_) return o.get();
  return nullptr;
}

Object* Runtime::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<Object*> Runtime::FindObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending_) out.push_back(o.get());
  return out;
}

// --- routines -------------------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
  // The handle now belongs to the scheduler, so the refusal below has to destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.object().activeInHierarchy() || owner.life_.destroyPending) {
    Log::Warning("A routine cannot start on '" + owner.name() + "': its object is inactive");
    h.destroy();
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->owner = &owner;
  state->ownerAlive = owner.aliveToken();
  h.promise().state = state.get();
  // Listed before the first resume, so that StopRoutinesOf can find the routine while its body
  // runs.
  routines_.push_back(state);
  Resume(state);
  return RoutineHandle(state);
}

void Runtime::Resume(const std::shared_ptr<RoutineState>& state) {
  if (state->finished || state->stopped || !state->handle) return;
  state->running = true;
  state->handle.resume();
  state->running = false;
  // The body stopped itself or was stopped by something it called. A frame cannot be destroyed
  // while it executes, so StopRoutine left that to this point.
  if (state->stopped) {
    state->handle.destroy();
    state->handle = {};
    return;
  }
  if (!state->handle.done()) return;
  state->finished = true;
  state->handle.destroy();
  state->handle = {};
  // Whoever waits for this routine goes on at once.
  if (auto waiter = state->waiter.lock(); waiter && waiter->wait == WaitKind::Routine &&
                                          waiter->awaited == state && !waiter->running) {
    // The resume is recursive: if the waiter ends too, its own waiter continues within the same
    // call.
    waiter->awaited.reset();
    Resume(waiter);
  }
}

void Runtime::StopRoutine(const RoutineHandle& routine) {
  auto state = routine.state();
  if (!state || state->finished || state->stopped) return;
  // A routine waiting for this one is not woken here; ResumeRoutines sees the stopped flag and
  // resumes it in a later pass.
  state->stopped = true;
  if (!state->running && state->handle) {
    state->handle.destroy();
    state->handle = {};
  }
}

void Runtime::StopRoutinesOf(const Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->owner == &owner) StopRoutine(RoutineHandle(routines_[i]));
}

size_t Runtime::routineCount() const {
  size_t n = 0;
  for (auto& r : routines_) n += !r->finished && !r->stopped;
  return n;
}

void Runtime::ResumeRoutines(bool endOfFrame) {
  // Routines started during the pass have already run to their first wait, so the fixed count
  // leaves them for a later pass.
  const size_t count = routines_.size();
  const int64_t frame = time_.frameCount;
  for (size_t i = 0; i < count; ++i) {
    // The copy keeps the state alive if resuming a routine makes the list reallocate.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->finished || s->stopped) continue;
    // Checked before the condition is called, since that may use the owner.
    if (s->ownerAlive.expired()) {
      StopRoutine(RoutineHandle(s));
      continue;
    }
    if ((s->wait == WaitKind::EndOfFrame) != endOfFrame) continue;
    if (s->notBeforeFrame > frame) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::Started: ready = false; break;
      case WaitKind::Frame: ready = true; break;
      case WaitKind::EndOfFrame: ready = true; break;
      case WaitKind::ScaledSeconds: ready = time_.time >= s->until - kTimeTolerance; break;
      case WaitKind::RealSeconds: ready = time_.realtimeSinceStartup >= s->until - kTimeTolerance; break;
      case WaitKind::Condition: ready = !s->condition || s->condition(); break;
      case WaitKind::Routine: ready = !s->awaited || s->awaited->finished || s->awaited->stopped; break;
    }
    if (ready) {
      s->awaited.reset();
      Resume(s);
    }
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) {
    // A routine whose body is executing stays listed, because its frame is still in use.
    if (!(r->finished || r->stopped) || r->running) return false;
    if (r->handle) {
      r->handle.destroy();
      r->handle = {};
    }
    return true;
  });
}

// --- delayed calls --------------------------------------------------------------------------------

void Runtime::Invoke(Component& target, std::string_view method, float delay, float period) {
  if (!std::isfinite(delay) || delay < 0.f) delay = 0.f;
  if (!std::isfinite(period) || period < 0.f) period = 0.f;
  auto call = std::make_shared<DelayedCall>();
  call->due = time_.time + delay;
  call->sequence = nextSequence_++;
  call->target = &target;
  call->targetAlive = target.aliveToken();
  call->method = std::string(method);
  call->period = period;
  call->cancelled = std::make_shared<bool>(false);
  // The queue and liveCalls_ share the same call: the queue gives the running order, and
  // liveCalls_ can be searched by target and method. A cancelled call leaves liveCalls_ at once
  // but stays queued until it reaches the top, where its flag makes it be dropped.
  delayedCalls_.push(call);
  liveCalls_.push_back(std::move(call));
}

void Runtime::CancelInvoke(const Component& target, std::string_view method) {
  std::erase_if(liveCalls_, [&](const std::shared_ptr<DelayedCall>& c) {
    if (c->target != &target || (!method.empty() && c->method != method)) return false;
    *c->cancelled = true;
    return true;
  });
}

bool Runtime::IsInvoking(const Component& target, std::string_view method) const {
  for (const auto& c : liveCalls_)
    if (c->target == &target && !*c->cancelled && !c->targetAlive.expired() &&
        (method.empty() || c->method == method))
      return true;
  return false;
}

void Runtime::RunDelayedCalls() {
  // Calls scheduled while this runs wait for the next frame.
  const uint64_t limit = nextSequence_;
  while (!delayedCalls_.empty()) {
    std::shared_ptr<DelayedCall> call = delayedCalls_.top();
    if (call->due > time_.time + kTimeTolerance || call->sequence >= limit) break;
    delayedCalls_.pop();
    bool live = !*call->cancelled && !call->targetAlive.expired();
    bool repeat = false;
    if (live) {
      call->target->CallMethod(call->method);
      // Tested again after the call, as the method may have cancelled itself or destroyed its
      // target.
      repeat = call->period > 0.f && !*call->cancelled && !call->targetAlive.expired();
    }
    if (repeat) {
      // Counted from the planned time, so lateness does not add up: with period 0.5, a call due at
      // 1.0 but run at 1.03 is next due at 1.5. Its new sequence number reaches the limit, so it
      // runs at most once a frame.
      call->due += call->period;
      call->sequence = nextSequence_++;
      delayedCalls_.push(call);
    } else {
      std::erase(liveCalls_, call);
    }
  }
}

// --- quitting -------------------------------------------------------------------------------------

void Runtime::Quit() {
  if (quitRequested_) return;
  // Set first, so that a Quit from inside OnQuit returns at once. The current Step still
  // completes; StepFrames and StepSeconds then begin no further one.
  quitRequested_ = true;
  for (size_t i = 0; i < objects_.size(); ++i)
    for (size_t j = 0; j < objects_[i]->components_.size(); ++j) {
      Component& c = *objects_[i]->components_[j];
      if (c.life_.created) c.OnQuit();
    }
}

}  // namespace engine
