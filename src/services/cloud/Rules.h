#pragma once
// The access rules of the database: a table of node patterns ("users/$uid/crystals", where a
// `$name` segment matches any one segment and captures it), each with a read, a write and a
// validate predicate. Deny by default: a node without a row, or a row without the predicate,
// refuses. Nothing is inherited from a parent node; a subtree write is judged once, at the
// written node, and its validate predicate checks the whole new subtree.
//
// The service knows no game node: the game hands its table to the server.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/DataPath.h"

namespace vantor::services::cloud {

// What a predicate sees.
struct RuleContext {
  std::optional<std::string> auth;  // the session's account id; none when signed out
  bool verified = false;            // the account's e-mail is verified
  std::string device;               // the client's device id
  int64_t nowTicks = 0;             // the server's clock: 100 ns ticks since 0001-01-01 UTC
  DataPath path;                    // the node being judged
  std::map<std::string, std::string> vars;  // "$uid" -> its segment
  std::optional<Json> data;         // the node before the write (or the node read)
  std::optional<Json> newData;      // the node after the write; none for a removal
  // The tree before and after the whole update, by path text ("users/abc/username").
  std::function<std::optional<Json>(const DataPath&)> root;
  std::function<std::optional<Json>(const DataPath&)> newRoot;

  const std::string& Var(const std::string& name) const;
  std::optional<Json> Root(std::string_view path) const;
  std::optional<Json> NewRoot(std::string_view path) const;
  bool IsAuth(const std::string& uid) const { return auth && *auth == uid; }
};

using RulePredicate = std::function<bool(const RuleContext&)>;

struct Rule {
  std::string pattern;
  // Narrows the row to some captured segments (say, ids of one format); empty: any.
  std::function<bool(const std::map<std::string, std::string>& vars)> when = {};
  RulePredicate read = {};      // empty: nobody reads
  RulePredicate write = {};     // writes and removals (newData is empty for a removal); empty: nobody
  RulePredicate validate = {};  // the new value, for writes only; empty: any value
};

class Rules {
 public:
  Rules() = default;
  explicit Rules(std::vector<Rule> rows);

  // The row for `path` and its captures; a literal segment wins over a `$` one.
  const Rule* Match(const DataPath& path, std::map<std::string, std::string>& vars) const;
  // Each fills ctx.vars from the match. A read needs ctx.data; a write ctx.data and ctx.newData.
  bool AllowsRead(RuleContext& ctx) const;
  bool AllowsWrite(RuleContext& ctx) const;

  const std::vector<Rule>& rows() const { return rows_; }

 private:
  struct Compiled {
    std::vector<std::string> segments;
    std::vector<bool> capture;
  };
  std::vector<Rule> rows_;
  std::vector<Compiled> compiled_;
};

// UTC ticks (100 ns since 0001-01-01) of a Unix time in milliseconds.
int64_t TicksFromUnixMs(int64_t unixMs);

}  // namespace vantor::services::cloud
