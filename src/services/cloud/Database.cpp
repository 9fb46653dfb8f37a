/*
 * Turns path text and raw JSON into checked reads and writes, and queues what listeners should
 * hear. Calls with a session are judged by the rules, through a RuleContext that Context starts;
 * the admin calls skip that step. Apply checks the whole batch first, then judges it, writes it
 * and commits it in one transaction. After the commit, Touch picks the listeners concerned, and
 * Refresh reads and judges each one again and appends to changes_, which TakeChanges empties.
 */
#include "services/cloud/Database.h"

#include "engine/core/Log.h"

namespace vantor::services::cloud {

std::string_view DbErrorName(DbError error) {
  switch (error) {
    case DbError::None: return "none";
    case DbError::PermissionDenied: return "permission denied";
    case DbError::InvalidPath: return "invalid path";
    case DbError::InvalidValue: return "invalid value";
    case DbError::TooLarge: return "too large";
    case DbError::Unavailable: return "unavailable";
  }
  return "?";
}

namespace {

DbError FromData(DataError e) {
  switch (e) {
    case DataError::None: return DbError::None;
    case DataError::InvalidPath: return DbError::InvalidPath;
    case DataError::InvalidValue: return DbError::InvalidValue;
    case DataError::TooLarge: return DbError::TooLarge;
  }
  return DbError::InvalidValue;
}

// Drops nulls and empty objects, as the store does; none when nothing is left.
std::optional<Json> Normalized(Json value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_object()) return value;
  Json out = Json::object();
  // Children are cleaned first, so emptiness climbs: {"a":{"b":null},"c":1} becomes {"c":1}, while
  // {"a":{"b":null}} leaves nothing and gives none.
  for (auto& [key, child] : value.items())
    if (auto kept = Normalized(child)) out[key] = std::move(*kept);
  if (out.empty()) return std::nullopt;
  return out;
}

struct Parsed {
  DataPath path;
  Json value;
};

}  // namespace

Database::Database(Store& store, const Rules& rules, TicksClock nowTicks, DataLimits limits)
    : store_(store), rules_(rules), nowTicks_(std::move(nowTicks)), limits_(limits) {}

std::optional<Json> Database::ReadOld(const DataPath& path) {
  std::optional<Json> out;
  if (!store_.Read(path, out)) return std::nullopt;
  return out;
}

RuleContext Database::Context(const Session& session, const DataPath& path) const {
  RuleContext ctx;
  ctx.auth = session.uid;
  // The flag counts only together with a uid, so a signed-out session never looks verified to a
  // rule.
  ctx.verified = session.uid && session.verified;
  ctx.device = session.device;
  ctx.nowTicks = nowTicks_();
  ctx.path = path;
  return ctx;
}

DbError Database::Get(const Session& session, const std::string& text, std::optional<Json>& out) {
  out.reset();
  const auto path = DataPath::Parse(text, limits_);
  if (!path) return DbError::InvalidPath;
  std::optional<Json> value;
  // The read comes before the check because the rule may look at the node's value; `out` stays
  // empty until the rule has agreed.
  if (!store_.Read(*path, value)) return DbError::Unavailable;
  RuleContext ctx = Context(session, *path);
  ctx.data = value;
  ctx.root = [this](const DataPath& p) { return ReadOld(p); };
  if (!rules_.AllowsRead(ctx)) return DbError::PermissionDenied;
  out = std::move(value);
  return DbError::None;
}

DbError Database::AdminGet(const std::string& text, std::optional<Json>& out) {
  out.reset();
  const auto path = DataPath::Parse(text, limits_);
  if (!path) return DbError::InvalidPath;
  return store_.Read(*path, out) ? DbError::None : DbError::Unavailable;
}

DbError Database::Update(const Session& session, const std::vector<PathWrite>& writes) {
  return Apply(&session, writes);
}

DbError Database::AdminUpdate(const std::vector<PathWrite>& writes) { return Apply(nullptr, writes); }

DbError Database::Apply(const Session* session, const std::vector<PathWrite>& writes) {
  if (writes.empty()) return DbError::InvalidPath;
  std::vector<Parsed> parsed;
  for (const auto& w : writes) {
    const auto path = DataPath::Parse(w.path, limits_);
    if (!path) return DbError::InvalidPath;
    ParsedValue value = ParseValue(w.json, *path, limits_);
    if (value.error != DataError::None) {
      engine::Log::Warning("cloud: refused a write at " + path->Text() + ": " + value.reason);
      return FromData(value.error);
    }
    // A path lies within itself, so duplicates are refused too, as is "users/a" beside
    // "users/a/b". With no overlap the order of the writes cannot change the result, and composed
    // finds at most one write at or above a node.
    for (const auto& other : parsed)
      if (path->IsWithin(other.path) || other.path.IsWithin(*path)) return DbError::InvalidPath;
    parsed.push_back({*path, std::move(value.value)});
  }

  // The tree after the update, seen through the writes laid over the stored tree.
  auto composed = [this, &parsed](const DataPath& p) -> std::optional<Json> {
    for (const auto& w : parsed) {
      if (!p.IsWithin(w.path)) continue;
      const Json* node = &w.value;
      // The node lies at or below a written path, so the new value alone decides it. For a write
      // at "a" and p = "a/b/c", i runs from 1 to 2 and steps through "b", then "c".
      for (size_t i = w.path.depth(); i < p.depth(); ++i) {
        if (!node->is_object() || !node->contains(p.segments()[i])) return std::nullopt;
        node = &(*node)[p.segments()[i]];
      }
      return Normalized(*node);
    }
    Json value = ReadOld(p).value_or(Json());
    // Any write left here lies strictly below p, so its last segment exists. For p = "users/abc"
    // and a write at "users/abc/crystals/red", the loop steps into "crystals" and the line after
    // it sets "red". A scalar in the way becomes an object, just as Store::Write drops a leaf
    // above the written node.
    for (const auto& w : parsed) {
      if (!w.path.IsWithin(p)) continue;
      if (!value.is_object()) value = Json::object();
      Json* node = &value;
      for (size_t i = p.depth(); i + 1 < w.path.depth(); ++i) {
        Json& next = (*node)[w.path.segments()[i]];
        if (!next.is_object()) next = Json::object();
        node = &next;
      }
      (*node)[w.path.segments().back()] = w.value;
    }
    return Normalized(std::move(value));
  };

  if (!store_.Begin()) return DbError::Unavailable;
  if (session) {
    // All writes are judged before the first one is stored, so ReadOld still gives the old tree to
    // each rule and one refusal leaves nothing to undo but the open transaction.
    for (const auto& w : parsed) {
      RuleContext ctx = Context(*session, w.path);
      ctx.data = ReadOld(w.path);
      ctx.newData = composed(w.path);
      ctx.root = [this](const DataPath& p) { return ReadOld(p); };
      ctx.newRoot = composed;
      if (!rules_.AllowsWrite(ctx)) {
        store_.Rollback();
        return DbError::PermissionDenied;
      }
    }
  }
  for (const auto& w : parsed) {
    if (!store_.Write(w.path, w.value)) {
      store_.Rollback();
      return DbError::Unavailable;
    }
  }
  if (!store_.Commit()) {
    store_.Rollback();
    return DbError::Unavailable;
  }
  std::vector<DataPath> changed;
  for (const auto& w : parsed) changed.push_back(w.path);
  // Listeners are refreshed after the commit, so they are never told of a value that was rolled
  // back.
  Touch(changed);
  return DbError::None;
}

DbError Database::AddListener(const Session& session, uint64_t id, const std::string& text) {
  const auto path = DataPath::Parse(text, limits_);
  if (!path) return DbError::InvalidPath;
  // An id already in use is taken over: its session and path are replaced, and clearing
  // `delivered` forces a new first delivery.
  Listener& l = listeners_[id];
  l.session = session;
  l.path = *path;
  l.delivered = false;
  // A refused or failed read does not show in the return value: Refresh queues the error and
  // removes the listener.
  Refresh(id, l);
  return DbError::None;
}

void Database::RemoveListener(uint64_t id) { listeners_.erase(id); }

void Database::UpdateSession(uint64_t id, const Session& session) {
  const auto it = listeners_.find(id);
  if (it != listeners_.end()) it->second.session = session;
}

std::vector<ValueChange> Database::TakeChanges() { return std::exchange(changes_, {}); }

void Database::Touch(const std::vector<DataPath>& changed) {
  // The ids are gathered first because Refresh may erase from listeners_, which would break a loop
  // running over the map.
  std::vector<uint64_t> ids;
  for (const auto& [id, l] : listeners_)
    for (const auto& c : changed)
      if (l.path.IsWithin(c) || c.IsWithin(l.path)) {
        ids.push_back(id);
        break;
      }
  for (const uint64_t id : ids) {
    const auto it = listeners_.find(id);
    if (it != listeners_.end()) Refresh(id, it->second);
  }
}

void Database::Refresh(uint64_t id, Listener& l) {
  std::optional<Json> value;
  const bool read = store_.Read(l.path, value);
  RuleContext ctx = Context(l.session, l.path);
  ctx.data = value;
  ctx.root = [this](const DataPath& p) { return ReadOld(p); };
  if (!read || !rules_.AllowsRead(ctx)) {
    changes_.push_back({id, read ? DbError::PermissionDenied : DbError::Unavailable, std::nullopt});
    // This destroys `l`, so nothing may use the reference afterwards.
    listeners_.erase(id);
    return;
  }
  std::optional<std::string> text;
  if (value) text = value->dump();
  // `delivered` is needed beside `last`: for an absent node both texts are none, and the first
  // delivery would be lost. Object keys are dumped in sorted order, so equal values give equal
  // text.
  if (l.delivered && text == l.last) return;
  l.delivered = true;
  l.last = std::move(text);
  changes_.push_back({id, DbError::None, std::move(value)});
}

}  // namespace vantor::services::cloud
