#pragma once
// The runtime that owns every object and runs the frame loop.
//
// One frame (Step):
//   1. systems poll input; a pending scene load advances
//   2. OnFirstFrame of every component due for it (so it is set up before physics)
//      then as many fixed physics steps (0.02 s of scaled time) as the scaled time allows; each runs
//      OnPhysicsStep of every started, enabled component, then the systems' physics step
//      (move bodies, resolve contacts, contact callbacks)
//   3. OnFirstFrame of components that became due during physics, then OnFrame of every
//      enabled component
//   4. routines whose wait is over resume
//   5. delayed calls that are due run (in due-time order, equal times in scheduling order)
//   6. systems advance state machines (transitions, animation events, state hooks)
//   7. OnAfterFrame
//   8. end-of-frame routines resume
//   9. the destruction pass: objects and components destroyed this frame (or whose delay ran
//      out) get OnDisabled/OnDestroyed and leave every list
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// A runtime-wide service hooked into the frame (physics world, state machines, input, scenes).
class System {
 public:
  virtual ~System() = default;
  // Start of a frame, before input (scene loads advance here).
  virtual void BeginFrame() {}
  virtual void PollInput() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void AdvanceStateMachines(float /*dt*/) {}
  // Called when an object is about to be destroyed, before it leaves the lists.
  virtual void OnObjectDestroyed(Object& /*object*/) {}
};

struct TimeState {
  float timeScale = 1.f;
  float deltaTime = 0.f;          // scaled
  float unscaledDeltaTime = 0.f;
  double time = 0.0;              // scaled seconds since start
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  int64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;  // a long stall is not replayed as many physics steps
  bool inFixedStep = false;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime the game is running in (the most recently constructed live one).
  static Runtime& Current();
  static Runtime* CurrentOrNull();

  // Runs one frame of `unscaledSeconds`.
  void Step(float unscaledSeconds);
  void StepFrames(int frames, float unscaledSeconds = 1.f / 60.f);
  // Steps frames until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds, float frameSeconds = 1.f / 60.f);

  // The frame clock, read-only: only the frame loop advances it, and the scale changes through
  // SetTimeScale, which checks it.
  const TimeState& time() const { return time_; }
  // Negative and non-finite scales are refused (the scale stays as it was).
  void SetTimeScale(float scale);

  // --- objects ---
  Object* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroys at the end of the frame, or after `delay` seconds of scaled time.
  void Destroy(Object* object, float delay = 0.f);
  void Destroy(Component* component);
  // Destroys an object and its children now (scene unloads); callbacks run as in the pass.
  void DestroyImmediately(Object* object);
  // True while objects are removed at once (a scene unload or the runtime's end), when whatever a
  // destruction callback would create would outlive its scene.
  bool tearingDown() const { return tearDownDepth_ > 0; }
  // Destroys everything now, keep-alive objects included (used at shutdown and by tests).
  void DestroyAllImmediately();
  // Objects in creation order (including inactive ones and those pending destruction).
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  // The scene that new root objects belong to (set by the scene manager).
  int activeScene = 0;
  Object* Find(std::string_view name) const;  // active objects only
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }

  // --- systems ---
  template <class T>
  T& GetSystem() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
    auto system = std::make_unique<T>();
    T& ref = *system;
    systemIndex_[std::type_index(typeid(T))] = system.get();
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- routines and delayed calls (used through Component) ---
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopRoutinesOf(const Component& owner);
  void Invoke(Component& target, std::string_view method, float delay, float period);
  void CancelInvoke(const Component& target, std::string_view method);  // empty = all
  bool IsInvoking(const Component& target, std::string_view method) const;
  size_t routineCount() const;

  // --- quitting ---
  // Runs OnQuit of every component once and records that a quit was asked.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

 private:
  // Bookkeeping for the objects, components and asset loading that drive the life cycle.
  friend class Assets;
  friend class Component;
  friend class Object;

  // Called by Object when a component is added: runs its OnCreated/OnEnabled unless a tree is
  // being built from an asset (then they run for the whole tree when it is complete).
  void RegisterComponent(Component& component);

  // Building a tree from an asset: callbacks wait until the outermost construction ends, so that
  // every field and reference is set before any OnCreated runs.
  void BeginConstruction();
  void EndConstruction(Object* root);

  // A component became enabled in an active object (created, enabled or activated): the next
  // first-frame pass looks for components due for OnFirstFrame. Without such a change since the
  // last pass found none waiting, the pass is skipped.
  void NoteFirstFrameDue() { firstFramesDue_ = true; }
  bool constructing() const { return constructionDepth_ > 0; }

  struct DelayedCall {
    double due;
    uint64_t sequence;
    Component* target;
    std::weak_ptr<char> targetAlive;
    std::string method;
    float period;  // > 0 repeats
    std::shared_ptr<bool> cancelled;
  };
  struct LaterFirst {
    bool operator()(const std::shared_ptr<DelayedCall>& a, const std::shared_ptr<DelayedCall>& b) const {
      return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
    }
  };
  struct PendingDestroy {
    Tracked* target;
    std::weak_ptr<char> alive;
    bool isObject;
    double due;  // scaled time
  };

  void RunFixedSteps();
  void RunFirstFrames();
  // Calls `f` for every enabled, created component on an active object; with a `callback` bit
  // only for those whose class overrides that callback.
  template <class F>
  void ForEachComponent(F&& f, uint8_t callback = 0);
  void ResumeRoutines(bool endOfFrame);
  void Resume(const std::shared_ptr<RoutineState>& state);
  void RunDelayedCalls();
  void DestructionPass();
  void DestroyObjectNow(Object& object);
  void DestroyComponentNow(Component& component);

  TimeState time_;
  double fixedAccumulator_ = 0;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::priority_queue<std::shared_ptr<DelayedCall>, std::vector<std::shared_ptr<DelayedCall>>, LaterFirst>
      delayedCalls_;
  std::vector<std::shared_ptr<DelayedCall>> liveCalls_;  // for IsInvoking and cancel
  uint64_t nextSequence_ = 0;
  std::vector<PendingDestroy> pendingDestroy_;
  int tearDownDepth_ = 0;
  bool quitRequested_ = false;
  bool firstFramesDue_ = true;
  int constructionDepth_ = 0;
  std::vector<Ref<Object>> constructedRoots_;
  Runtime* previous_ = nullptr;
};

// Shorthands for the current runtime.
inline Object* CreateObject(std::string name, Transform* parent = nullptr) {
  return Runtime::Current().CreateObject(std::move(name), parent);
}
inline void Destroy(Object* object, float delay = 0.f) { Runtime::Current().Destroy(object, delay); }
inline void Destroy(Component* component) { Runtime::Current().Destroy(component); }

}  // namespace engine
