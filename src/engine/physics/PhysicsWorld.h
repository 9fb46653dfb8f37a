#pragma once
// The physics world of a runtime (runtime.GetSystem<PhysicsWorld>()). Each fixed step (0.02 s of
// scaled time, after every component's OnPhysicsStep):
//   1. dynamic bodies are integrated: gravity, forces, drag, velocity;
//   2. dynamic bodies are pushed out of the solid volumes of other objects along the axis of least
//      penetration, and lose the part of their velocity that points into the surface (a fighter
//      rests on the stage and falls once it walks past its edge); kinematic bodies are never
//      pushed;
//   3. overlapping volumes are paired and their contacts reported, after every overlap of the
//      step has been found.
//
// Contacts. A pair of volumes is considered when the two belong to different bodies (or objects),
// at least one of them has a Body (on its object or a parent), their objects' layers collide in
// the layer matrix (all on by default) and the pair is not ignored. Then:
//   - a pair with at least one trigger reports OnContactEnter on its first step of overlap,
//     OnContactStay on each later step and OnContactExit on the first step apart;
//   - a pair of two solid volumes reports OnCollisionEnter on its first step of contact, provided
//     at least one side is a dynamic body (the side that gets pushed); solid pairs send no
//     trigger callbacks.
// Each callback goes, once per pair and step, to every enabled component of the volume's object,
// and also of its body's object when the body sits on a parent; the argument is the other volume.
// Components that have not had their first frame yet receive contacts too, so that an attack
// created this frame does not miss its first hit.
//
// A pair whose volume is disabled, deactivated or destroyed is dropped without an exit callback;
// the game reacts to contact starts only, and the contact partner may already be half torn down.
// Re-enabling a volume that still overlaps therefore gives a new enter.
//
// Callbacks may destroy objects, disable volumes or create new ones: every event of a step is
// collected first and then delivered in the order of the volumes' creation; an event whose
// volume or receiving component has been destroyed meanwhile is skipped.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Body;
class Volume;

class PhysicsWorld : public System {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // --- settings ---
  const Vector3& gravity() const { return gravity_; }
  // Refuses (and logs) non-finite values.
  void SetGravity(const Vector3& gravity);
  // Whether volumes on the two layers may touch (symmetric). Layers outside 0..31 are refused.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  // Makes the pair never touch (no push-out, no contacts) until undone or one of them is destroyed.
  void IgnoreContact(Volume& a, Volume& b, bool ignore = true);
  bool IsContactIgnored(const Volume& a, const Volume& b) const;

  // --- state ---
  // The two volumes were in contact at the last step (their pair is tracked).
  bool InContact(const Volume& a, const Volume& b) const;
  size_t volumeCount() const { return volumes_.size(); }
  size_t bodyCount() const { return bodies_.size(); }
  size_t contactCount() const { return pairs_.size(); }

  void PhysicsStep(float dt) override;

 private:
  friend class Volume;
  friend class Body;

  // One volume's data for the current step.
  struct Entry {
    Volume* volume;
    const Object* object;
    Body* body;      // null for a static volume
    WorldShape shape;
    Aabb bounds;
    uint32_t id;
    uint8_t layer;
    bool trigger;
    bool dynamic;    // carried by a dynamic body
  };
  struct Candidate {
    uint32_t a, b;   // entry indices; a has the lower volume id
  };
  struct Pair {
    uint64_t key;    // lower id << 32 | higher id
    Volume* a;       // lower id
    Volume* b;
    bool trigger;
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit, Collision };
  struct Event {
    Ref<Volume> a;
    Ref<Volume> b;
    EventKind kind;
  };

  void AddVolume(Volume& v);
  void RemoveVolume(Volume& v);  // drops its pairs
  void ForgetVolume(Volume& v);  // on destruction: also drops its ignores
  void AddBody(Body& b);
  void RemoveBody(Body& b);

  void IntegrateBodies(float dt);
  void BuildEntries();
  void FindCandidates();
  bool Accept(const Entry& a, const Entry& b) const;
  bool ResolvePenetrations();
  void MoveBody(Body& body, const Vector3& delta);
  void UpdateContacts();
  void Dispatch();
  void Deliver(EventKind kind, const Ref<Volume>& self, const Ref<Volume>& other);
  Body* BodyOf(const Volume& v) const;

  static uint64_t KeyOf(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  Vector3 gravity_{0.f, -9.81f, 0.f};
  uint32_t layerMasks_[kLayerCount];
  std::unordered_set<uint64_t> ignored_;

  std::vector<Volume*> volumes_;
  std::vector<Body*> bodies_;
  std::unordered_map<const Object*, Body*> bodyByObject_;

  // Per-step buffers, kept to reuse their storage.
  std::vector<Entry> entries_;
  std::vector<uint32_t> order_;
  std::vector<Candidate> candidates_;
  std::vector<Pair> pairs_;  // contacts of the last step, sorted by key
  std::vector<Pair> newPairs_;
  std::vector<Event> events_;
};

}  // namespace engine
