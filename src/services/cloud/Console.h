#pragma once
// The operator's console of the cloud store: `vantor-server cloud [--data-dir DIR] COMMAND ...`.
//   open-link LINK                 verify an account, or reset its password (the new password is
//                                  read from the first line of standard input)
//   set-version X                  publish the newest app version ("lastVersion")
//   get PATH | set PATH JSON | remove PATH    the tree, without the access rules
//   push --device ID --from TEXT [--data JSON]  queue a push message for a device
// The store is DIR/cloud/cloud.db and mails go to DIR/cloud/outbox. Exit status 0 on success,
// 1 when the store refuses, 2 for a bad command line.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vantor::services::cloud {

// The store file and the outbox folder below a server's data folder.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);
std::filesystem::path OutboxFolder(const std::filesystem::path& dataDir);

int RunConsole(const std::filesystem::path& defaultDataDir, const std::vector<std::string>& args,
               std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vantor::services::cloud
