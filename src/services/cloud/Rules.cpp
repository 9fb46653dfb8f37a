/*
 * Finds the table row that governs a node and runs its predicates. The constructor splits each
 * pattern once into compiled_, which stays index for index with rows_. AllowsRead and AllowsWrite
 * call Match, which fills ctx.vars, and then hand the same context to the predicates, so these can
 * look up captures with Var and other nodes with Root and NewRoot.
 */
#include "services/cloud/Rules.h"

namespace vantor::services::cloud {

namespace {
// Var returns a reference, so a missing name needs a string that outlives the call.
const std::string kEmpty;
}

const std::string& RuleContext::Var(const std::string& name) const {
  const auto it = vars.find(name);
  return it == vars.end() ? kEmpty : it->second;
}

std::optional<Json> RuleContext::Root(std::string_view text) const {
  const auto path = DataPath::Parse(text);
  // Malformed text and an unset `root` look the same to a predicate as an absent node.
  if (!path || !root) return std::nullopt;
  return root(*path);
}

std::optional<Json> RuleContext::NewRoot(std::string_view text) const {
  const auto path = DataPath::Parse(text);
  if (!path || !newRoot) return std::nullopt;
  return newRoot(*path);
}

Rules::Rules(std::vector<Rule> rows) : rows_(std::move(rows)) {
  for (const auto& row : rows_) {
    Compiled c;
    size_t start = 0;
    // An empty pattern skips the loop and keeps no segments, so it matches the root.
    // "users/$uid/crystals" gives three segments with capture false, true, false; the `$` stays in
    // the name, so the key in vars is "$uid".
    while (!row.pattern.empty()) {
      const size_t slash = row.pattern.find('/', start);
      std::string segment = row.pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      c.capture.push_back(!segment.empty() && segment[0] == '$');
      c.segments.push_back(std::move(segment));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    compiled_.push_back(std::move(c));
  }
}

const Rule* Rules::Match(const DataPath& path, std::map<std::string, std::string>& vars) const {
  const auto& segments = path.segments();
  const Rule* best = nullptr;
  const Compiled* bestCompiled = nullptr;
  for (size_t r = 0; r < rows_.size(); ++r) {
    const Compiled& c = compiled_[r];
    if (c.segments.size() != segments.size()) continue;
    bool matches = true;
    for (size_t i = 0; i < segments.size() && matches; ++i)
      matches = c.capture[i] || c.segments[i] == segments[i];
    if (!matches) continue;
    // Asked before the rows are compared, so a more specific row that `when` turns down does not
    // hide a general one.
    if (rows_[r].when) {
      std::map<std::string, std::string> captured;
      for (size_t i = 0; i < segments.size(); ++i)
        if (c.capture[i]) captured[c.segments[i]] = segments[i];
      if (!rows_[r].when(captured)) continue;
    }
    // The more specific row wins: the first segment where they differ is literal in it.
    if (bestCompiled) {
      // "users/abc/$x" beats "users/$uid/crystals", since they first differ at the second segment
      // and it is literal there. With the same layout of captures `better` stays false and the
      // earlier row is kept.
      bool better = false;
      for (size_t i = 0; i < segments.size(); ++i) {
        if (c.capture[i] != bestCompiled->capture[i]) {
          better = !c.capture[i];
          break;
        }
      }
      if (!better) continue;
    }
    best = &rows_[r];
    bestCompiled = &c;
  }
  if (best) {
    vars.clear();
    for (size_t i = 0; i < segments.size(); ++i)
      if (bestCompiled->capture[i]) vars[bestCompiled->segments[i]] = segments[i];
  }
  return best;
}

bool Rules::AllowsRead(RuleContext& ctx) const {
  const Rule* rule = Match(ctx.path, ctx.vars);
  return rule && rule->read && rule->read(ctx);
}

bool Rules::AllowsWrite(RuleContext& ctx) const {
  const Rule* rule = Match(ctx.path, ctx.vars);
  if (!rule || !rule->write || !rule->write(ctx)) return false;
  // A removal has no new value, so `write` alone decides it.
  return !ctx.newData || !rule->validate || rule->validate(ctx);
}

int64_t TicksFromUnixMs(int64_t unixMs) {
  constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 in ticks since 0001-01-01
  // One millisecond is 10,000 ticks of 100 ns: 1000 ms gives 621355968010000000.
  return kUnixEpochTicks + unixMs * 10000;
}

}  // namespace vantor::services::cloud
