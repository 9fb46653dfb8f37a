/*
 * Moves bodies, pushes solid volumes apart and reports contacts, one fixed sequence per step.
 * Integration writes the transforms, then a snapshot of each usable volume is taken into entries_,
 * and the later stages work on that snapshot through indices. A sweep proposes candidate pairs,
 * the solver separates them, and the surviving contacts are compared with those of the previous
 * step to make events. Callbacks run last, once pairs_ already holds the new contacts, so they can
 * change the world without disturbing a stage in progress.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace engine {
namespace {

// Upper bound on solver passes per step; overlaps still left after the last pass wait for the next
// step.
constexpr int kSolverIterations = 4;
constexpr float kMinPushDepth = 1e-6f;  // shallower overlaps are left as they are (resting contact)
constexpr float kRadiansToDegrees = 57.29577951308232f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }
// Code may set any mass after the body was checked on enable; a useless one counts as 1.
float InverseMass(const Body& b) { return b.mass > 0.f && std::isfinite(b.mass) ? 1.f / b.mass : 1.f; }

}  // namespace

// All bits set means that each layer collides with each other layer until SetLayerCollision says
// otherwise.
PhysicsWorld::PhysicsWorld() { std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~uint32_t{0}); }

PhysicsWorld::~PhysicsWorld() {
  // The runtime destroys its objects before its systems, so nothing is registered by now; clear
  // the back pointers anyway so that a late volume or body never reaches a dead world.
  for (Volume* v : volumes_) {
    v->world_ = nullptr;
    v->registryIndex_ = -1;
  }
  for (Body* b : bodies_) {
    b->world_ = nullptr;
    b->registryIndex_ = -1;
  }
}

// --- settings -------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  if (!Finite(gravity)) {
    Log::Warning("Physics: a non-finite gravity was refused");
    return;
  }
  gravity_ = gravity;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Warning("Physics: layer collision " + std::to_string(layerA) + "/" + std::to_string(layerB) +
                 " refused (layers are 0 to 31)");
    return;
  }
  // The relation is stored in both rows so that a lookup from either side agrees: for layers 2 and
  // 5, bit 5 changes in mask 2 and bit 2 in mask 5.
  const uint32_t bitA = uint32_t{1} << layerA;
  const uint32_t bitB = uint32_t{1} << layerB;
  if (collide) {
    layerMasks_[layerA] |= bitB;
    layerMasks_[layerB] |= bitA;
  } else {
    layerMasks_[layerA] &= ~bitB;
    layerMasks_[layerB] &= ~bitA;
  }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (layerMasks_[layerA] >> layerB) & 1u;
}

void PhysicsWorld::IgnoreContact(Volume& a, Volume& b, bool ignore) {
  if (&a == &b) return;
  // The world must outlive the ignore entry's cleanup on destruction.
  if (!a.world_) a.world_ = this;
  if (!b.world_) b.world_ = this;
  if (ignore)
    ignored_.insert(KeyOf(a.id(), b.id()));
  else
    ignored_.erase(KeyOf(a.id(), b.id()));
}

bool PhysicsWorld::IsContactIgnored(const Volume& a, const Volume& b) const {
  return !ignored_.empty() && ignored_.count(KeyOf(a.id(), b.id())) > 0;
}

bool PhysicsWorld::InContact(const Volume& a, const Volume& b) const {
  // Answers from the contacts of the last UpdateContacts. The binary search depends on pairs_
  // staying sorted by key.
  const uint64_t key = KeyOf(a.id(), b.id());
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

// --- registration ---------------------------------------------------------------------------------

void PhysicsWorld::AddVolume(Volume& v) {
  // A non-negative index marks a volume that is already listed, so adding it twice changes
  // nothing.
  if (v.registryIndex_ >= 0) return;
  v.registryIndex_ = static_cast<int>(volumes_.size());
  volumes_.push_back(&v);
}

void PhysicsWorld::RemoveVolume(Volume& v) {
  const int index = v.registryIndex_;
  // The slot must really hold this volume, which makes a repeated removal harmless.
  if (index < 0 || index >= static_cast<int>(volumes_.size()) || volumes_[index] != &v) return;
  // The last volume fills the gap, so removal needs no shifting but does not keep the list order.
  // When v is itself the last one, it is given its own index again here, which is why the reset to
  // -1 has to come afterwards.
  volumes_[index] = volumes_.back();
  volumes_[index]->registryIndex_ = index;
  volumes_.pop_back();
  v.registryIndex_ = -1;
  const uint32_t id = v.id();
  // A key carries one volume id in each 32-bit half. Dropping the pairs now keeps UpdateContacts
  // from touching a pointer to a departed volume, and it also means the next step makes no Exit
  // event for them. Erasing keeps the remaining pairs sorted.
  std::erase_if(pairs_, [id](const Pair& p) { return (p.key >> 32) == id || (p.key & 0xffffffffu) == id; });
}

void PhysicsWorld::ForgetVolume(Volume& v) {
  // RemoveVolume leaves the ignore entries in place; only this call drops them along with the
  // registration.
  RemoveVolume(v);
  if (!ignored_.empty()) {
    const uint32_t id = v.id();
    std::erase_if(ignored_, [id](uint64_t key) { return (key >> 32) == id || (key & 0xffffffffu) == id; });
  }
  v.world_ = nullptr;
}

void PhysicsWorld::AddBody(Body& b) {
  if (b.registryIndex_ >= 0) return;
  b.registryIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&b);
  // try_emplace keeps an existing entry, so with two bodies on one object the first one registered
  // stays in charge.
  bodyByObject_.try_emplace(&b.object(), &b);
}

void PhysicsWorld::RemoveBody(Body& b) {
  const int index = b.registryIndex_;
  if (index < 0 || index >= static_cast<int>(bodies_.size()) || bodies_[index] != &b) return;
  // Same swap with the last element as in RemoveVolume, with the index reset after it for the same
  // reason.
  bodies_[index] = bodies_.back();
  bodies_[index]->registryIndex_ = index;
  bodies_.pop_back();
  b.registryIndex_ = -1;
  const Object* object = &b.object();
  auto it = bodyByObject_.find(object);
  // Only the body that the map names needs replacing; removing a second body on the object leaves
  // the entry alone.
  if (it != bodyByObject_.end() && it->second == &b) {
    bodyByObject_.erase(it);
    // A second body on the same object takes over.
    for (Body* other : bodies_)
      if (&other->object() == object) {
        bodyByObject_.emplace(object, other);
        break;
      }
  }
}

Body* PhysicsWorld::BodyOf(const Volume& v) const {
  if (bodyByObject_.empty()) return nullptr;
  // The walk starts at the volume's own object and goes up, so the nearest body wins over one
  // higher in the hierarchy.
  for (const Transform* t = &v.transform(); t; t = t->parent()) {
    auto it = bodyByObject_.find(&t->object());
    if (it != bodyByObject_.end()) return it->second;
  }
  return nullptr;
}

// --- the step -------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  // A zero, negative, NaN or infinite step returns before anything is consumed, so queued forces
  // and move targets wait for the next valid step.
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  IntegrateBodies(dt);
  BuildEntries();
  FindCandidates();
  // Push-outs move bounds; pairs may have been gained or lost on the way.
  if (ResolvePenetrations()) FindCandidates();
  UpdateContacts();
  Dispatch();
}

void PhysicsWorld::IntegrateBodies(float dt) {
  for (Body* b : bodies_) {
    Transform& t = b->transform();
    // Handled before the kinematic test so that both kinds of body obey it; a dynamic body then
    // integrates onward from the target.
    if (b->moveTarget_) {
      t.SetPosition(*b->moveTarget_);
      b->moveTarget_.reset();
    }
    if (b->isKinematic) {
      // Forces queued on a kinematic body are discarded, otherwise they would pile up and all act
      // at once when it turns dynamic.
      b->pendingAcceleration_ = b->pendingVelocityChange_ = Vector3::zero();
      continue;
    }
    Vector3 v = b->velocity;
    if (!Finite(v)) {
      Log::Warning("Body on '" + b->name() + "': its velocity was not finite and is reset to zero");
      v = Vector3::zero();
    }
    // Velocity is updated before position, so this step's gravity already counts in the move: from
    // rest, with gravity -10 and dt 0.02, v becomes -0.2 and the body moves -0.004.
    if (b->useGravity) v += gravity_ * dt;
    v += b->pendingAcceleration_ * dt + b->pendingVelocityChange_;
    b->pendingAcceleration_ = b->pendingVelocityChange_ = Vector3::zero();
    // The factor is held at 0 so that strong drag stops the body instead of reversing it: drag 0.5
    // with dt 0.02 keeps 0.99 of v, while drag 100 would give -1.
    if (b->drag > 0.f) v *= std::max(0.f, 1.f - b->drag * dt);
    if (!Finite(v)) v = Vector3::zero();  // overflow
    b->velocity = v;
    if (v != Vector3::zero()) t.SetPosition(t.position() + v * dt);

    const Vector3 w = b->angularVelocity;
    if (w != Vector3::zero() && Finite(w)) {
      // Radians per second become degrees for this step: a speed of pi with dt 0.02 turns 3.6
      // degrees.
      const float angle = w.magnitude() * dt * kRadiansToDegrees;
      // The turn is multiplied on the left because the angular velocity is about world axes; on
      // the right it would follow the body's own axes.
      t.SetRotation(Quaternion::AngleAxis(angle, w) * t.rotation());
    }
  }
}

void PhysicsWorld::BuildEntries() {
  entries_.clear();
  entries_.reserve(volumes_.size());
  for (Volume* v : volumes_) {
    Entry e;
    e.volume = v;
    e.object = &v->object();
    e.shape = v->worldShape();
    // Having no entry, the volume forms no pairs this step, so trigger contacts it had will end
    // with an Exit.
    if (!e.shape.finite()) continue;  // a broken transform or extent: left out of this step
    e.bounds = e.shape.bounds();
    e.body = BodyOf(*v);
    e.id = v->id();
    // The layer is used both as an index into layerMasks_ and as a shift count, so a value outside
    // the range falls back to 0.
    e.layer = static_cast<uint8_t>(ValidLayer(e.object->layer) ? e.object->layer : 0);
    e.trigger = v->isTrigger;
    e.dynamic = e.body && e.body->isDynamic();
    entries_.push_back(e);
  }
}

bool PhysicsWorld::Accept(const Entry& a, const Entry& b) const {
  if (a.object == b.object) return false;
  // Two volumes without a body are both static. Past this line, equal body pointers mean a real
  // shared body rather than two nulls.
  if (!a.body && !b.body) return false;
  if (a.body == b.body) return false;  // parts of one body never touch each other
  // One lookup is enough, since SetLayerCollision keeps both rows in agreement.
  if (!((layerMasks_[a.layer] >> b.layer) & 1u)) return false;
  // Two solids need a dynamic side to matter, but a trigger also reports kinematic and static
  // partners.
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  if (!ignored_.empty() && ignored_.count(KeyOf(a.id, b.id))) return false;
  return true;
}

void PhysicsWorld::FindCandidates() {
  // Sort and sweep along x.
  order_.resize(entries_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [this](uint32_t i, uint32_t j) {
    const Entry& a = entries_[i];
    const Entry& b = entries_[j];
    // Equal starts are ordered by id, so the result does not depend on the order of volumes_.
    return a.bounds.min.x != b.bounds.min.x ? a.bounds.min.x < b.bounds.min.x : a.id < b.id;
  });
  candidates_.clear();
  for (size_t i = 0; i < order_.size(); ++i) {
    const Entry& a = entries_[order_[i]];
    const float reach = a.bounds.max.x + kContactTolerance;
    for (size_t j = i + 1; j < order_.size(); ++j) {
      const Entry& b = entries_[order_[j]];
      // Entries are sorted by their left edge, so once one starts beyond a's reach, the ones after
      // it do too.
      if (b.bounds.min.x > reach) break;
      if (!a.bounds.Overlaps(b.bounds, kContactTolerance) || !Accept(a, b)) continue;
      // The lower id goes first, so a pair keeps the same a and b sides whichever box the sweep
      // meets first.
      if (a.id < b.id)
        candidates_.push_back({order_[i], order_[j]});
      else
        candidates_.push_back({order_[j], order_[i]});
    }
  }
}

void PhysicsWorld::MoveBody(Body& body, const Vector3& delta) {
  Transform& t = body.transform();
  t.SetPosition(t.position() + delta);
  // The snapshot is shifted along with the transform, so later pairs in the same pass see the
  // corrected position without a rebuild.
  for (Entry& e : entries_)
    if (e.body == &body) {
      e.shape.Translate(delta);
      e.bounds.min += delta;
      e.bounds.max += delta;
    }
}

// Pairs are corrected one after another, and each push can open or deepen another overlap, hence
// the repeated passes. Returns whether anything moved, which tells PhysicsStep that the candidate
// list may be out of date.
bool PhysicsWorld::ResolvePenetrations() {
  bool movedAny = false;
  for (int iteration = 0; iteration < kSolverIterations; ++iteration) {
    bool moved = false;
    for (const Candidate& c : candidates_) {
      Entry& a = entries_[c.a];
      Entry& b = entries_[c.b];
      if (a.trigger || b.trigger || (!a.dynamic && !b.dynamic)) continue;
      const Contact contact = Collide(a.shape, b.shape);
      if (contact.depth <= kMinPushDepth) continue;
      // Dynamic bodies share the push-out by inverse mass; static and kinematic sides stay put.
      const float wa = a.dynamic ? InverseMass(*a.body) : 0.f;
      const float wb = b.dynamic ? InverseMass(*b.body) : 0.f;
      // With masses 1 and 3 and a depth of 0.4, the weights are 1 and 1/3, so a moves 0.3 and b
      // moves 0.1 the other way. Against a static or kinematic side, the dynamic one takes the
      // whole 0.4.
      const float total = wa + wb;
      // A tiny mass can have an infinite inverse, and dividing by that total would put NaN into
      // the transforms.
      if (!(total > 0.f) || !std::isfinite(total)) continue;
      const Vector3 n = contact.normal;
      if (a.dynamic) {
        MoveBody(*a.body, n * (contact.depth * wa / total));
        // The normal points the way a is pushed, so a negative dot product means a is still
        // heading into b. Only that part is removed: velocity (3, -2, 0) with normal (0, 1, 0)
        // becomes (3, 0, 0), which lets a body slide without bouncing.
        const float into = Vector3::Dot(a.body->velocity, n);
        if (into < 0.f) a.body->velocity -= n * into;
      }
      if (b.dynamic) {
        MoveBody(*b.body, n * (-contact.depth * wb / total));
        const float into = Vector3::Dot(b.body->velocity, -n);
        if (into < 0.f) b.body->velocity += n * into;
      }
      moved = true;
    }
    // A pass without a push leaves the shapes unchanged, so further passes would find the same.
    if (!moved) break;
    movedAny = true;
  }
  return movedAny;
}

void PhysicsWorld::UpdateContacts() {
  newPairs_.clear();
  for (const Candidate& c : candidates_) {
    const Entry& a = entries_[c.a];
    const Entry& b = entries_[c.b];
    // Candidates only have overlapping bounds, so the real shapes are tested here, after the
    // push-outs. The tolerance keeps bodies that were just separated counted as touching.
    if (!Collide(a.shape, b.shape).Overlapping(kContactTolerance)) continue;
    newPairs_.push_back({KeyOf(a.id, b.id), a.volume, b.volume, a.trigger || b.trigger});
  }
  // Both the merge below and InContact need ascending keys.
  std::sort(newPairs_.begin(), newPairs_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  // Merge with the last step's contacts: new keys enter, common keys stay, missing keys exit.
  // Pairs of volumes that left the world were dropped when they left, so every Volume* here is live.
  events_.clear();
  size_t i = 0, j = 0;
  auto begin = [this](const Pair& p) {
    // Solid pairs report a single Collision when they begin and have no Stay or Exit; triggers get
    // all three stages.
    events_.push_back({Ref<Volume>(p.a), Ref<Volume>(p.b), p.trigger ? EventKind::Enter : EventKind::Collision});
  };
  auto end = [this](const Pair& p) {
    if (p.trigger) events_.push_back({Ref<Volume>(p.a), Ref<Volume>(p.b), EventKind::Exit});
  };
  while (i < pairs_.size() || j < newPairs_.size()) {
    // With old keys 3 and 5 and new keys 5 and 8, 3 ends, 5 continues and 8 begins. An exhausted
    // list is tested before its element is read.
    if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i].key < newPairs_[j].key)) {
      end(pairs_[i++]);
    } else if (i == pairs_.size() || newPairs_[j].key < pairs_[i].key) {
      begin(newPairs_[j++]);
    } else {
      const Pair& old = pairs_[i++];
      const Pair& now = newPairs_[j++];
      if (old.trigger != now.trigger) {  // a volume switched between solid and trigger
        end(old);
        begin(now);
      } else if (now.trigger) {
        events_.push_back({Ref<Volume>(now.a), Ref<Volume>(now.b), EventKind::Stay});
      }
    }
  }
  // The new contacts become the reference for the next step, and the old vector's storage is
  // reused.
  pairs_.swap(newPairs_);
}

void PhysicsWorld::Dispatch() {
  if (events_.empty()) return;
  // Callbacks may disable or create volumes; they never run a step, but keep the list aside anyway.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    // Both sides hear of the event, each with the other as its partner. The second delivery looks
    // up its references again, as the first may have destroyed a volume.
    Deliver(e.kind, e.a, e.b);
    Deliver(e.kind, e.b, e.a);
  }
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the storage
}

void PhysicsWorld::Deliver(EventKind kind, const Ref<Volume>& self, const Ref<Volume>& other) {
  Volume* volume = self.get();
  if (!volume || !other) return;
  Ref<Object> receivers[2] = {Ref<Object>(&volume->object()), nullptr};
  // A body higher up the hierarchy is told as well; when it sits on the volume's own object, the
  // second slot stays null so that nothing is called twice.
  if (Body* body = volume->attachedBody(); body && &body->object() != &volume->object())
    receivers[1] = Ref<Object>(&body->object());

  for (const Ref<Object>& receiver : receivers) {
    if (receiver && !receiver->AnyComponentOverrides(Component::kOnContact)) continue;
    for (size_t i = 0;; ++i) {
      Object* target = receiver.get();
      // The object and its component count are read again on each turn, because a callback may
      // destroy the object or change its components.
      if (!target || i >= target->components().size()) break;
      Component& c = *target->components()[i];
      // A class that leaves every contact callback empty is passed over; as nothing runs for it,
      // the checks below still come before every call.
      if (!c.Overrides(Component::kOnContact)) continue;
      // Re-checked before every call: the previous callback may have torn anything down.
      Volume* partner = other.get();
      // These conditions concern the whole receiver, so they end its loop; the next line's concern
      // one component and only skip it.
      if (!partner || !self || !target->activeInHierarchy() || target->destroyPending()) break;
      if (!c.enabled() || c.life().destroyPending || !c.life().created) continue;
      switch (kind) {
        case EventKind::Enter: c.OnContactEnter(*partner); break;
        case EventKind::Stay: c.OnContactStay(*partner); break;
        case EventKind::Exit: c.OnContactExit(*partner); break;
        case EventKind::Collision: c.OnCollisionEnter(*partner); break;
      }
    }
  }
}

}  // namespace engine
