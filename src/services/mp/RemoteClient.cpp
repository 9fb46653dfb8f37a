/*
 * Links engine objects to the room kept by the service client, in both directions. Game calls such
 * as Instantiate, Send and Destroy go out directly, while StreamState sends the state of this
 * client's own objects on a timer. What arrives comes as service events, which the constructor
 * routes to the On... handlers. Four maps keyed by view id are shared by these paths: objects_
 * holds own objects and copies alike, streams_ only own objects, lastSeqIn_ and poses_ only
 * copies. Frame drives the whole cycle: it pumps the service, streams, and then places the copies.
 */
#include "services/mp/RemoteClient.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/SceneManager.h"
#include "services/mp/RemoteDispatch.h"

namespace vantor::services::mp {

namespace {

Value ToValue(const Property& p) {
  if (const auto* i = std::get_if<int>(&p)) return int32_t{*i};
  if (const auto* f = std::get_if<float>(&p)) return *f;
  return std::get<std::string>(p);
}

std::optional<Property> ToProperty(const std::optional<Value>& v) {
  // The service's tables can hold more kinds than a Property can. A bool comes back as the int 1
  // or 0, and a kind with no counterpart, such as a Vec3, reads the same as a missing key.
  if (!v) return std::nullopt;
  if (const auto* i = std::get_if<int32_t>(&*v)) return Property{int{*i}};
  if (const auto* f = std::get_if<float>(&*v)) return Property{*f};
  if (const auto* s = std::get_if<std::string>(&*v)) return Property{*s};
  if (const auto* b = std::get_if<bool>(&*v)) return Property{int{*b ? 1 : 0}};
  return std::nullopt;
}

Player ToPlayer(const PlayerInfo& p) { return Player{p.actor, p.nick}; }

Vec3 ToVec3(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
Quat ToQuat(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
engine::Vector3 ToVector3(const Vec3& v) { return {v[0], v[1], v[2]}; }
// Normalized because the four numbers may come off the wire with another length: (0, 0, 0, 2)
// becomes (0, 0, 0, 1).
engine::Quaternion ToQuaternion(const Quat& q) { return engine::Quaternion(q[0], q[1], q[2], q[3]).normalized(); }

// The view of an object, or of the nearest parent that has one.
const engine::NetworkView* ViewOf(const engine::Object& object) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent())
    if (const auto* view = t->object().GetComponent<engine::NetworkView>()) return view;
  return nullptr;
}

// Whether a template's root carries a NetworkView (read from its description, before creating it).
bool RootHasView(const engine::Template& t) {
  // Only the root counts, because Create gives the id and owner to the root's view alone; a view
  // on a child leaves the answer false. A description with no component array, or with entries
  // that are not objects, is read as having no view.
  const auto& root = t.root();
  if (!root.contains("components") || !root["components"].is_array()) return false;
  for (const auto& c : root["components"])
    if (c.is_object() && c.value("type", std::string()) == "NetworkView") return true;
  return false;
}

double RealSeconds() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  return runtime ? runtime->time().realtimeSinceStartup : 0.0;
}

StateValue ToStateValue(const engine::ObservedValue& v) {
  if (const auto* n = std::get_if<int>(&v)) return int32_t{*n};
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  return ToVec3(std::get<engine::Vector3>(v));
}

engine::ObservedValue ToObservedValue(const StateValue& v) {
  if (const auto* n = std::get_if<int32_t>(&v)) return int{*n};
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  return ToVector3(std::get<Vec3>(v));
}

// The observed components of an object, in component order.
std::vector<engine::ObservedState*> ObservedOf(const engine::Object& object) {
  // The order matters on the wire: StreamState writes and ApplyState reads the values by walking
  // this list, and nothing in a sample names the component a value belongs to. Both ends must
  // therefore have the same observed components in the same order.
  std::vector<engine::ObservedState*> out;
  for (const auto& c : object.components())
    if (auto* observed = dynamic_cast<engine::ObservedState*>(c.get())) out.push_back(observed);
  return out;
}

// Whether the owner's new sample moved (1 mm, 0.1 degree) or changed a value since the last one sent.
bool Changed(const StateSample& before, const StateSample& now) {
  // The comparison is with the last sample sent, not the last one taken, so slow drift adds up
  // until it is sent. At 0.4 mm per tick, the first two ticks stay under the limit and the third,
  // at 1.2 mm, counts as moved.
  const engine::Vector3 moved = ToVector3(now.position) - ToVector3(before.position);
  if (moved.magnitude() > 0.001f) return true;
  if (engine::Quaternion::Angle(ToQuaternion(before.rotation), ToQuaternion(now.rotation)) > 0.1f) return true;
  // Values have no tolerance: the slightest change in an observed float makes the sample count as
  // changed.
  return before.values != now.values;
}

}  // namespace

// Subscribes to every service event this class handles; some are passed on to the game's own
// events and the rest go to handlers. The lambdas hold a plain `this`, so the object must stay at
// its address while the service client can raise events.
RemoteClient::RemoteClient(std::unique_ptr<ServiceClient> service) : service_(std::move(service)) {
  service_->readyForMatchmaking.AddListener([this] { connectedToMaster.Invoke(); });
  service_->joinedRoom.AddListener([this] { joinedRoom.Invoke(); });
  service_->leftRoom.AddListener([this] { RemoveNetworkedObjects(); });
  service_->disconnected.AddListener([this](DisconnectCause, const std::string&) {
    // Objects go before the game hears of the disconnect, so its listeners run with the networked
    // objects already dropped from the tables.
    RemoveNetworkedObjects();
    disconnected.Invoke();
  });
  service_->playerEntered.AddListener([this](const PlayerInfo& p) { playerEntered.Invoke(ToPlayer(p)); });
  service_->playerLeft.AddListener([this](const PlayerInfo& p) { playerLeft.Invoke(ToPlayer(p)); });
  service_->objectCreated.AddListener([this](const NetObject& o) { OnObjectCreated(o); });
  service_->objectDestroyed.AddListener([this](int64_t id) {
    engine::Log::Info("service: view " + std::to_string(id) + " removed by its owner");
    OnObjectDestroyed(id);
  });
  service_->allDestroyed.AddListener([this](int32_t) { RemoveNetworkedObjects(); });
  service_->callReceived.AddListener([this](const IncomingCall& call) { OnCall(call); });
  service_->stateReceived.AddListener([this](int32_t from, int64_t id, uint32_t seq, const std::string& data) {
    OnState(from, id, seq, data);
  });
  service_->voiceReceived.AddListener([this](int32_t from, int64_t id, uint32_t seq, const std::string& data) {
    OnVoice(from, id, seq, data);
  });
}

RemoteClient::~RemoteClient() = default;

void RemoteClient::ConnectUsingSettings() {
  // A repeated request while connected or still connecting does nothing, so it cannot start a
  // second attempt.
  if (service_->IsConnected() || service_->IsConnecting()) return;
  service_->Connect();
}

void RemoteClient::LeaveRoom(bool) {
  // No player time-to-live here: an inactive player counts as one who left.
  if (service_->InRoom()) service_->LeaveRoom();
}

void RemoteClient::Disconnect() { service_->Disconnect(); }

int RemoteClient::ServerTimeMs() const {
  // The offline clock stands in until there is a connection, so callers get a time in either case.
  // The two clocks need not agree, so a time kept from before connecting should not be compared
  // with a later one.
  return service_->IsConnected() ? service_->ServerTime() : OfflineClient::ServerTimeMs();
}

std::vector<Player> RemoteClient::Players() const {
  std::vector<Player> out;
  for (const PlayerInfo& p : service_->Players()) out.push_back(ToPlayer(p));
  return out;
}

std::optional<Player> RemoteClient::LocalPlayer() const {
  if (!service_->InRoom()) return std::nullopt;
  if (const PlayerInfo* p = service_->FindPlayer(service_->LocalActor())) return ToPlayer(*p);
  return std::nullopt;
}

// ---- networked objects -------------------------------------------------------------------------

bool RemoteClient::IsMine(const engine::Object& object) const {
  const engine::NetworkView* view = ViewOf(object);
  // Whatever the room does not know about belongs to this client: everything outside a room,
  // objects with no view on them or a parent, and views whose id is still 0. Owner returns nothing
  // in these same cases, so an empty owner does not mean the object is someone else's.
  if (!InRoom() || !view || view->id() == 0) return true;
  if (view->isSceneView()) return IsMasterClient();
  return view->ownerActor() == service_->LocalActor();
}

std::optional<Player> RemoteClient::Owner(const engine::Object& object) const {
  const engine::NetworkView* view = ViewOf(object);
  if (!InRoom() || !view || view->id() == 0) return std::nullopt;
  // A scene view's owner is looked up afresh as the current master, so it follows a change of
  // master without any update to the view.
  const PlayerInfo* p = service_->FindPlayer(view->isSceneView() ? service_->MasterActor() : view->ownerActor());
  if (!p) return std::nullopt;
  return ToPlayer(*p);
}

engine::Object* RemoteClient::Create(const engine::TemplateRef& t, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, int64_t id, int32_t owner,
                                     bool& identified) {
  identified = false;
  return engine::Assets::InstantiateWith(t, position, rotation, nullptr, [&](engine::Object& root) {
    if (auto* view = root.GetComponent<engine::NetworkView>()) {
      view->AssignIdentity(id, owner);
      identified = true;
    }
  });
}

engine::Object* RemoteClient::Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                                          const engine::Quaternion& rotation) {
  if (!t) return nullptr;
  if (!InRoom()) return OfflineClient::Instantiate(t, position, rotation);
  // The id is taken before the object exists because Create has to assign it during instantiation.
  // If the template turns out to have no view, the id simply goes unused.
  const int64_t id = service_->AllocateViewId();
  bool identified = false;
  engine::Object* object = Create(t, position, rotation, id, service_->LocalActor(), identified);
  if (!object) return nullptr;
  if (!identified) {
    // Without a view it has no copies elsewhere.
    engine::Log::Warning("service: '" + t->resourcePath() + "' has no NetworkView; created on this client only");
    return object;
  }
  // Registered only once the view has its identity. An object without a view never enters the
  // maps, so it is neither streamed nor removed when the room is left.
  objects_[id] = engine::Ref<engine::Object>(object);
  // A new Stream has a last-sent time far in the past, so the first stream tick sends a full
  // sample even if the object has not moved.
  streams_[id] = Stream{};
  service_->Instantiate(id, t->resourcePath(), ToVec3(position), ToQuat(rotation));
  engine::Log::Info("service: created '" + t->resourcePath() + "' as view " + std::to_string(id));
  return object;
}

void RemoteClient::Destroy(engine::Object& object) {
  const engine::NetworkView* view = object.GetComponent<engine::NetworkView>();
  // Only objects created through the service take the network route. A scene object's view is not
  // in objects_, so it falls through to the offline removal, as does anything outside a room.
  if (!InRoom() || !view || !objects_.count(view->id())) return OfflineClient::Destroy(object);
  if (!IsMine(object)) {
    engine::Log::Info("service: '" + object.name + "' is another player's; only its owner removes it");
    return;
  }
  // The id is copied out first because `view` is part of the object that OnObjectDestroyed is
  // about to destroy.
  const int64_t id = view->id();
  service_->Destroy(id);
  engine::Log::Info("service: view " + std::to_string(id) + " removed");
  // Clears the stream entry as well, so ForgetVanishedObjects does not find the object gone later
  // and announce a second removal. Should the service report this id again, the lookup finds
  // nothing and returns.
  OnObjectDestroyed(id);
}

void RemoteClient::DestroyAll() {
  if (!InRoom()) return;
  if (!IsMasterClient()) {
    engine::Log::Info("service: only the master client removes every networked object");
    return;
  }
  service_->DestroyAll();
  // Removes the local objects at once instead of waiting for an event; a later allDestroyed event
  // would find the maps empty.
  RemoveNetworkedObjects();
}

void RemoteClient::OnObjectCreated(const NetObject& o) {
  // An id already present is ignored, so a repeated announcement creates no second copy.
  if (objects_.count(o.view)) return;
  std::string error;
  engine::TemplateRef t = engine::Assets::LoadTemplate(o.path, error);
  if (!t) {
    engine::Log::Warning("service: object " + std::to_string(o.view) + " of player " + std::to_string(o.owner) +
                         " not created: " + error);
    return;
  }
  // Checked on the description, before anything is created, so that a template with no place for
  // an identity runs none of its callbacks here.
  if (!RootHasView(*t)) {
    engine::Log::Warning("service: object " + std::to_string(o.view) + " refused: '" + o.path +
                         "' is not a networked template");
    return;
  }
  if (const ObjectFilter& filter = ActiveObjectFilter()) {
    const PlayerInfo* p = service_->FindPlayer(o.owner);
    // The owner may not be in the player list; the filter then still gets the actor number, with
    // an empty nick. Refusing an object leaves no entry in objects_, so later state for that id is
    // counted as being for an unknown view.
    if (!filter(p ? ToPlayer(*p) : Player{o.owner, {}}, *t)) return;
  }
  bool identified = false;
  engine::Object* object = Create(t, ToVector3(o.position), ToQuaternion(o.rotation), o.view, o.owner, identified);
  if (!object) return;
  objects_[o.view] = engine::Ref<engine::Object>(object);
  engine::Log::Info("service: copy of '" + o.path + "' as view " + std::to_string(o.view) + " from player " +
                    std::to_string(o.owner));
  // Has to follow the registration in objects_, where OnState looks the copy up. Sequence 0 marks
  // the snapshot as unnumbered, so the first streamed sample is accepted whatever its number.
  if (o.hasState) OnState(o.owner, o.view, 0, o.state);
}

void RemoteClient::OnObjectDestroyed(int64_t id) {
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  // The reference is empty when the object has already gone by another route, such as a scene
  // change; the bookkeeping below is still cleared.
  if (engine::Object* object = it->second.get()) object->runtime().Destroy(object);
  objects_.erase(it);
  streams_.erase(id);
  lastSeqIn_.erase(id);
  poses_.erase(id);
}

void RemoteClient::RemoveNetworkedObjects() {
  for (auto& [id, ref] : objects_)
    if (engine::Object* object = ref.get()) object->runtime().Destroy(object);
  objects_.clear();
  // Clearing the streams together with the objects means no removals are sent to the room for them
  // afterwards.
  streams_.clear();
  lastSeqIn_.clear();
  poses_.clear();
}

// ---- remote calls ------------------------------------------------------------------------------

void RemoteClient::Send(engine::Component& view, Target target, std::string_view method, CallArgs args) {
  if (!InRoom()) return OfflineClient::Send(view, target, method, std::move(args));
  const engine::NetworkView* networkView = ViewOf(view.object());
  if (!networkView || networkView->id() == 0) {
    engine::Log::Warning("service: '" + view.object().name + "' has no network view; '" + std::string(method) +
                         "' runs on this client only");
    return OfflineClient::Send(view, target, method, std::move(args));
  }
  std::string error;
  // Converted before anything runs, including the local call for Target::All, so a call with an
  // argument that cannot travel runs nowhere rather than on this client alone.
  const auto wire = ToWireValues(args, error);
  if (!wire) {
    engine::Log::Warning("service: call '" + std::string(method) + "' not sent: " + error);
    return;
  }
  const int64_t id = networkView->id();
  const std::string name(method);
  switch (target) {
    case Target::All:
      // The sender runs the method immediately with its original arguments, then the others are
      // told. With AllViaServer nothing runs here yet: this client's own run comes back through
      // OnCall, in the server's order.
      DispatchHere(view, method, args);
      return service_->Call(id, name, CallTarget::All, *wire);
    case Target::Others:
      return service_->Call(id, name, CallTarget::Others, *wire);
    case Target::MasterClient:
      // The master runs the call itself instead of sending it to its own actor number.
      if (IsMasterClient()) return DispatchHere(view, method, args);
      return service_->Call(id, name, CallTarget::Player, *wire, service_->MasterActor());
    case Target::AllViaServer:
      return service_->Call(id, name, CallTarget::AllViaServer, *wire);
    case Target::OthersKept:
      return service_->Call(id, name, CallTarget::OthersKept, *wire);
  }
}

void RemoteClient::SendToPlayer(engine::Component& view, const Player& player, std::string_view method,
                                CallArgs args) {
  if (!InRoom()) return;
  // A call to oneself needs neither a network view nor arguments that can travel, so it is handled
  // before both checks.
  if (player.actorNumber == service_->LocalActor()) return DispatchHere(view, method, args);
  const engine::NetworkView* networkView = ViewOf(view.object());
  if (!networkView || networkView->id() == 0) {
    engine::Log::Warning("service: '" + view.object().name + "' has no network view; '" + std::string(method) +
                         "' not sent");
    return;
  }
  std::string error;
  const auto wire = ToWireValues(args, error);
  if (!wire) {
    engine::Log::Warning("service: call '" + std::string(method) + "' not sent: " + error);
    return;
  }
  service_->Call(networkView->id(), std::string(method), CallTarget::Player, *wire, player.actorNumber);
}

std::optional<Player> RemoteClient::CallSender() const {
  const int32_t sender = service_->CurrentSender();
  // Nothing is returned both when no remote call is being handled and when the call is this
  // client's own. A sender who is no longer in the player list still gets a Player, with an empty
  // nick.
  if (sender == 0 || sender == service_->LocalActor()) return std::nullopt;
  if (const PlayerInfo* p = service_->FindPlayer(sender)) return ToPlayer(*p);
  return Player{sender, {}};
}

void RemoteClient::OnCall(const IncomingCall& call) {
  // Looked up among all views rather than in objects_, so calls also reach scene views, which were
  // not created through the service.
  engine::NetworkView* view = engine::NetworkView::Find(call.view);
  if (!view) {
    ++droppedForUnknownView_;
    engine::Log::Info("service: call '" + call.method + "' for view " + std::to_string(call.view) +
                      ", which this client does not have; dropped");
    return;
  }
  // The call from this client itself (one sent via the server) passes every rule.
  const CallFilter& filter = ActiveCallFilter();
  if (filter && call.from != service_->LocalActor()) {
    const PlayerInfo* p = service_->FindPlayer(call.from);
    const Player sender = p ? ToPlayer(*p) : Player{call.from, {}};
    if (!filter(sender, view->object(), call.method)) {
      ++refusedCalls_;
      return;
    }
  }
  DispatchRemote(view->object(), call.method, call.args);
}

// ---- state stream ------------------------------------------------------------------------------

engine::Object* RemoteClient::CopyFromOwner(int32_t from, int64_t id) {
  // Guards state and voice alike: the id must be in objects_, the object must still exist, and its
  // view must be owned by the sender. The last test also turns away data under this client's own
  // number, which would otherwise overwrite the object it is streaming.
  auto it = objects_.find(id);
  engine::Object* object = it == objects_.end() ? nullptr : it->second.get();
  if (!object) {
    ++droppedForUnknownView_;
    return nullptr;
  }
  const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
  if (!view || view->ownerActor() != from || from == service_->LocalActor()) return nullptr;
  return object;
}

// The signed difference keeps the order across the wrap. With 4294967295 applied last, sequence 1
// gives +2 and is taken; with 7 applied last, sequence 5 gives -2 and is dropped, as is a repeated
// 7, which gives 0.
void RemoteClient::OnState(int32_t from, int64_t id, uint32_t seq, const std::string& data) {
  engine::Object* object = CopyFromOwner(from, id);
  if (!object) return;
  // Only a newer sample (by wrapping sequence) than the one applied; the snapshot's has none.
  if (auto last = lastSeqIn_.find(id); last != lastSeqIn_.end() && seq != 0 &&
                                       static_cast<int32_t>(seq - last->second) <= 0)
    return;
  std::string error;
  const std::optional<StateSample> sample = ReadState(data, error);
  if (!sample) {
    engine::Log::Warning("service: state of '" + object->name + "' from player " + std::to_string(from) +
                         " dropped: " + error);
    return;
  }
  // Recorded only after the data was read, so a malformed sample does not cause a valid one with a
  // lower number to be dropped as old.
  if (seq != 0) lastSeqIn_[id] = seq;
  ApplyState(*object, *sample);
}

// ---- voice -------------------------------------------------------------------------------------

bool RemoteClient::SendVoice(const engine::Object& object, uint32_t seq, const std::string& packet) {
  if (!InRoom()) return false;
  // Takes the view on the object itself, not a parent's as calls do, because OnVoice hands the
  // packet to receivers on that very object.
  const engine::NetworkView* view = object.GetComponent<engine::NetworkView>();
  if (!view || view->id() == 0 || view->isSceneView() || view->ownerActor() != service_->LocalActor())
    return false;
  return service_->SendVoice(view->id(), seq, packet);
}

void RemoteClient::OnVoice(int32_t from, int64_t id, uint32_t seq, const std::string& data) {
  // Only the object's owner speaks through it.
  engine::Object* object = CopyFromOwner(from, id);
  if (!object) return;
  for (const auto& c : object->components())
    if (auto* receiver = dynamic_cast<VoiceReceiver*>(c.get())) receiver->ReceiveVoice(seq, data);
}

void RemoteClient::ApplyState(engine::Object& object, const StateSample& sample) {
  const auto* view = object.GetComponent<engine::NetworkView>();
  // When the transform is not observed, StreamState leaves the pose fields at their defaults.
  // Applying them would move the copy to a place its owner never sent.
  if (view && view->observeTransform) {
    const engine::Vector3 position = ToVector3(sample.position);
    const engine::Quaternion rotation = ToQuaternion(sample.rotation);
    engine::Transform& transform = object.transform();
    const PoseBuffer::Pose pose{sample.serverMs, position, rotation};
    auto [buffer, fresh] = poses_.try_emplace(view->id());
    // The distance is measured from where the copy is shown now. A copy at x = 0 glides to a
    // sample at x = 4 but jumps to one at x = 6; Reset drops the earlier poses so the copy is not
    // drawn crossing the gap.
    if (fresh || engine::Vector3::Distance(transform.position(), position) > kSnapDistance) {
      buffer->second.Reset(pose);
      transform.SetPositionAndRotation(position, rotation);
    } else {
      buffer->second.Add(pose);
    }
  }
  // Each observed component's values travel as a count, then the values.
  size_t at = 0;
  for (engine::ObservedState* observed : ObservedOf(object)) {
    // Two components with two values and none travel as [2, a, b, 0]: the first count is read at
    // 0, the second at 3, and reading ends at 4. A count that is missing, negative or larger than
    // what remains stops here; components already passed keep their new values.
    const auto* count = at < sample.values.size() ? std::get_if<int32_t>(&sample.values[at]) : nullptr;
    if (!count || *count < 0 || static_cast<size_t>(*count) > sample.values.size() - at - 1) {
      engine::Log::Warning("service: state of '" + object.name + "' does not match its observed components");
      return;
    }
    std::vector<engine::ObservedValue> values;
    for (int32_t k = 0; k < *count; ++k) values.push_back(ToObservedValue(sample.values[at + 1 + k]));
    at += 1 + static_cast<size_t>(*count);
    observed->ReadObserved(values);
  }
}

void RemoteClient::ForgetVanishedObjects() {
  // Run at the start of each stream tick, before the streams are walked. It leaves poses_ alone,
  // since SmoothCopies drops entries whose object is gone.
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second) {
      ++it;
      continue;
    }
    // This client's object went without a network removal (a scene change, a plain destroy):
    // the room forgets it too, so that later joiners get no copy of it.
    if (streams_.erase(it->first)) {
      // Reached only for this client's own objects, as a copy has no stream entry. A copy that
      // vanished here is just forgotten; its owner still has the object.
      service_->Destroy(it->first);
      engine::Log::Info("service: view " + std::to_string(it->first) + " removed");
    }
    lastSeqIn_.erase(it->first);
    it = objects_.erase(it);
  }
}

void RemoteClient::StreamState() {
  const double now = RealSeconds();
  // The tolerance keeps rounding from delaying a tick by a whole frame: 0.0499999 s still counts
  // as 0.05 s. The time is then set to now rather than advanced by one period, so a long frame is
  // followed by one tick and not a burst.
  if (now - lastStreamSeconds_ < kStatePeriodSeconds - 1e-6) return;
  lastStreamSeconds_ = now;
  ForgetVanishedObjects();
  for (auto& [id, stream] : streams_) {
    auto it = objects_.find(id);
    engine::Object* object = it == objects_.end() ? nullptr : it->second.get();
    if (!object) continue;
    const auto* view = object->GetComponent<engine::NetworkView>();
    StateSample sample;
    sample.serverMs = service_->ServerTime();
    if (view && view->observeTransform) {
      sample.position = ToVec3(object->transform().position());
      sample.rotation = ToQuat(object->transform().rotation());
    }
    for (const engine::ObservedState* observed : ObservedOf(*object)) {
      std::vector<engine::ObservedValue> values;
      observed->WriteObserved(values);
      // The count is written even when it is 0, because ApplyState expects one for each observed
      // component.
      sample.values.emplace_back(static_cast<int32_t>(values.size()));
      for (const engine::ObservedValue& v : values) sample.values.push_back(ToStateValue(v));
    }
    const bool due = now - stream.lastSentSeconds >= kStateKeepAliveSeconds - 1e-6;
    const bool changed = Changed(stream.last, sample);
    if (!due && !changed && !stream.settling) continue;
    std::string error;
    const std::optional<std::string> payload = WriteState(sample, error);
    if (!payload) {
      engine::Log::Warning("service: state of '" + object->name + "' not sent: " + error);
      continue;
    }
    // Zero is reserved for the snapshot, so the counter skips it: the first sample is 1, and
    // 4294967295 is followed by 1.
    service_->SendState(id, ++stream.seq == 0 ? ++stream.seq : stream.seq, *payload);
    stream.last = std::move(sample);
    stream.lastSentSeconds = now;
    // Suppose an object moves in one tick and then rests. The first sample is sent as changed and
    // sets the flag, the next goes out unchanged and clears it, and after that only the one-second
    // keep-alive sends.
    stream.settling = changed;
  }
}

// ---- frame and scene changes -------------------------------------------------------------------

void RemoteClient::Frame() {
  if (sceneHoldEnding_) {
    // Two frame starts after the activation the new scene has had its first frame, whether it
    // was activated at the start of a frame or later in one.
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    // A scene activated in frame 10 ends its hold in frame 12. With no runtime there are no frames
    // to count, so the hold ends at once.
    if (!runtime || runtime->time().frameCount >= activatedFrame_ + 2) {
      sceneHoldEnding_ = false;
      service_->EndSceneHold();
    }
  }
  // Pumped first so that streaming and smoothing work on the objects as this frame's messages left
  // them.
  service_->Pump();
  if (InRoom()) StreamState();
  SmoothCopies();
}

void RemoteClient::SmoothCopies() {
  // Subtracted as unsigned because the server's clock may wrap, and signed overflow is undefined.
  // At 5000 ms the copies are shown as of 4900 ms.
  const auto shown = static_cast<int32_t>(static_cast<uint32_t>(ServerTimeMs()) - static_cast<uint32_t>(kRenderDelayMs));
  for (auto it = poses_.begin(); it != poses_.end();) {
    auto object = objects_.find(it->first);
    if (object == objects_.end() || !object->second) {
      it = poses_.erase(it);
      continue;
    }
    const PoseBuffer::Pose pose = it->second.At(shown);
    // Written every frame, so anything else that moves a copy with an observed transform is
    // overridden here.
    object->second->transform().SetPositionAndRotation(pose.position, pose.rotation);
    ++it;
  }
}

void RemoteClient::SceneChangeAccepted() {
  // Cancels an ending still being counted down, so a second scene change soon after the first
  // keeps the messages held.
  sceneHoldEnding_ = false;
  service_->HoldForScene();
}

void RemoteClient::SceneActivated() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  // Only the frame is noted here; Frame ends the hold later, because the new scene has not yet had
  // its first frame.
  activatedFrame_ = runtime ? runtime->time().frameCount : 0;
  sceneHoldEnding_ = true;
}

void RemoteClient::SceneLoadFailed() {
  sceneHoldEnding_ = false;
  service_->EndSceneHold();
}

void ServicePump::Attach(RemoteClient& client) {
  // The pump keeps a plain pointer and does not own the client, which must outlive both the pump's
  // frames and the scene manager's events.
  client_ = &client;
  engine::SceneManager& scenes = engine::SceneManager::Get();
  scenes.changeAccepted.AddListener([this](int) { client_->SceneChangeAccepted(); });
  scenes.activeSceneChanged.AddListener([this](int, int) { client_->SceneActivated(); });
  scenes.loadFailed.AddListener([this](int) { client_->SceneLoadFailed(); });
}

// ---- properties --------------------------------------------------------------------------------

void RemoteClient::SetRoomProperty(const std::string& key, Property value) {
  service_->SetRoomProps({{key, ToValue(value)}});
}

std::optional<Property> RemoteClient::RoomProperty(const std::string& key) const {
  const Props& props = service_->RoomProps();
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  // Gives nothing for a missing key and also for a value of a kind that Property cannot hold.
  return ToProperty(it->second);
}

void RemoteClient::SetPlayerProperty(const Player& player, const std::string& key, Property value) {
  // Outside a room even the local player's own write is refused, with the same log message.
  if (player.actorNumber != service_->LocalActor() || !service_->InRoom()) {
    engine::Log::Info("service: player " + std::to_string(player.actorNumber) +
                      "'s properties are that player's own; \"" + key + "\" not written");
    return;
  }
  service_->SetLocalPlayerProps({{key, ToValue(value)}});
}

std::optional<Property> RemoteClient::PlayerProperty(const Player& player, const std::string& key) const {
  return ToProperty(service_->PlayerProp(player.actorNumber, key));
}

}  // namespace vantor::services::mp
