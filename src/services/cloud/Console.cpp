/*
 * Runs one operator command against the store and maps the outcome to an exit status. The command
 * and its operand count are checked first, then the folder is made and the store opened, and one
 * branch does the work. Tree commands go through the admin calls of Database, links through
 * Accounts, and a push straight into the store. The order of the branches matters, because
 * set-version rewrites its arguments and falls through to the set branch.
 */
#include "services/cloud/Console.h"

#include <sys/stat.h>

#include <charconv>
#include <istream>
#include <ostream>

#include "services/cloud/Accounts.h"
#include "services/cloud/Database.h"
#include "services/cloud/Rules.h"

namespace vantor::services::cloud {

std::filesystem::path StoreFile(const std::filesystem::path& dataDir) { return dataDir / "cloud" / "cloud.db"; }
std::filesystem::path OutboxFolder(const std::filesystem::path& dataDir) { return dataDir / "cloud" / "outbox"; }

namespace {

constexpr const char* kUsage =
    "usage: vantor-server cloud [--data-dir DIR] open-link LINK | set-version X | get PATH |\n"
    "       set PATH JSON | remove PATH | push --device ID --from TEXT [--data JSON]\n";

// Keeps what a push carries printable and bounded: control characters go, 256 bytes at most.
std::string Printable(const std::string& text) {
  std::string out;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and dropped
  // as control characters.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  if (out.size() > 256) out.resize(256);
  return out;
}

}  // namespace

int RunConsole(const std::filesystem::path& defaultDataDir, const std::vector<std::string>& argsIn,
               std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args = argsIn;
  std::filesystem::path dataDir = defaultDataDir;
  // Taken only in first place and removed with its value, so that args[0] is the command from here
  // on. Without a value it stays and is refused as an unknown command.
  if (args.size() >= 2 && args[0] == "--data-dir") {
    dataDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string command = args[0];
  const size_t operands = args.size() - 1;
  // The branches below index args[1] and args[2] without looking, so the counts must be settled
  // here. A push has a variable number of operands and checks them itself.
  const bool known = (command == "open-link" && operands == 1) || (command == "set-version" && operands == 1) ||
                     (command == "get" && operands == 1) || (command == "set" && operands == 2) ||
                     (command == "remove" && operands == 1) || command == "push";
  if (!known) {
    err << kUsage;
    return 2;
  }

  std::error_code ec;
  std::filesystem::create_directories(StoreFile(dataDir).parent_path(), ec);
  ::chmod(StoreFile(dataDir).parent_path().c_str(), 0700);
  std::string why;
  auto store = Store::Open(StoreFile(dataDir), why);
  if (!store) {
    err << "vantor-server cloud: the store " << StoreFile(dataDir).string() << " cannot be used: " << why << "\n";
    return 1;
  }
  const Rules none;
  // Only AdminGet and AdminUpdate are called on this object. A command that depends on access
  // rules or the time would need a real rule set and clock.
  Database db(*store, none, [] { return int64_t{0}; });

  if (command == "open-link") {
    AccountsOptions options;
    options.outbox = OutboxFolder(dataDir);
    Accounts accounts(*store, options);
    std::optional<std::string> password;
    // Only a reset link waits for input. At end of input the password stays unset, while a blank
    // line gives an empty password that is passed on.
    if (args[1].starts_with("vantor-cloud://reset?")) {
      std::string line;
      if (std::getline(in, line)) password = line;
    }
    std::string what;
    const AuthError e = accounts.OpenLink(args[1], password, what);
    if (e != AuthError::None) {
      err << "vantor-server cloud: the link is refused: " << AuthErrorName(e) << "\n";
      return 1;
    }
    out << what << "\n";
    return 0;
  }
  if (command == "set-version") {
    double version = 0;
    const auto& text = args[1];
    const auto [end, ec2] = std::from_chars(text.data(), text.data() + text.size(), version);
    // from_chars stops at the first character it cannot use, so the end is compared too: "1.2.3"
    // parses as 1.2 and is refused for the rest.
    if (ec2 != std::errc() || end != text.data() + text.size()) {
      err << "vantor-server cloud: \"" << text << "\" is not a decimal number\n";
      return 2;
    }
    // `command` keeps its old value, which is why the set branch tests args[0]. `text` refers into
    // args, but the initializer list copies it before the assignment replaces the elements.
    args = {"set", "lastVersion", text};
  }
  if (command == "get") {
    std::optional<Json> value;
    const DbError e = db.AdminGet(args[1], value);
    if (e != DbError::None) {
      err << "vantor-server cloud: " << DbErrorName(e) << "\n";
      return 1;
    }
    out << (value ? value->dump() : "null") << "\n";
    return 0;
  }
  if (args[0] == "set" || command == "remove") {
    // Removing is writing null at the path. args[2] exists for a set, either from the operand
    // count or from the rewrite above.
    const DbError e = db.AdminUpdate({{args[1], command == "remove" ? "null" : args[2]}});
    if (e != DbError::None) {
      err << "vantor-server cloud: " << DbErrorName(e) << "\n";
      return 1;
    }
    return 0;
  }
  // push
  std::string device, from, data = "{}";
  // Reads name and value pairs. A last name without a value is skipped here and caught below by
  // the odd operand count.
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--device") device = args[i + 1];
    else if (args[i] == "--from") from = args[i + 1];
    else if (args[i] == "--data") data = args[i + 1];
    else device.clear();
  }
  // Parsed as if at the root, so the data may use the full depth but must keep the tree's limits,
  // including no arrays.
  const auto parsed = ParseValue(data, DataPath());
  if (device.empty() || !DataPath::IsValidSegment(device) || operands % 2 != 0 || parsed.error != DataError::None) {
    err << kUsage;
    return 2;
  }
  if (!store->AddPush(device, {Printable(from), parsed.value.dump()})) return 1;
  return 0;
}

}  // namespace vantor::services::cloud
