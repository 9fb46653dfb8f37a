// vantor-server: the multiplayer and cloud services on TCP over TLS. Its first output line says
// where it listens; SIGTERM (or SIGINT) closes every connection with a cause and exits with
// status 0. The cloud store lives in its data folder; the access rules are the game's table.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/Identity.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "frontend/CloudRules.h"
#include "services/cloud/CloudCore.h"
#include "services/cloud/Console.h"
#include "services/mp/SelfSignedCert.h"
#include "services/mp/TlsServer.h"

namespace {

// Accepts 1 to 16 characters from a-z and 0-9: "eu" and "us2" pass, "EU" and "us-2" do not.
bool IsRegionCode(const std::string& code) {
  if (code.empty() || code.size() > 16) return false;
  for (char c : code)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The comma goes in only once `out` has text, so "eu" and "us" give "eu,us" and an empty list
// gives an empty text.
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to run before the data folder is asked for, since it sets the folder name that both the
  // console and the server's default path build on.
  vantor::NameTheProduct();
  // `vantor-server cloud ...`: the operator's console of the cloud store, then exit.
  if (argc > 1 && std::string_view(argv[1]) == "cloud") {
    // Skips the program name and "cloud"; with nothing after them the argument list is empty.
    return vantor::services::cloud::RunConsole(engine::DataFolder::DefaultPath() / "server",
                                               std::vector<std::string>(argv + 2, argv + argc),
                                               std::cin, std::cout, std::cerr);
  }
  using vantor::services::mp::TlsServer;
  CLI::App cli{"vantor-server: the multiplayer and cloud services for Vantor, over TLS"};
  TlsServer::Options options;
  std::string regions = "eu";
  std::string dataDir;
  int statsSeconds = 0;
  cli.add_option("--host", options.host, "Address to listen on (0.0.0.0 opens it to the network)")
      ->capture_default_str();
  cli.add_option("--port", options.port, "Port to listen on; 0 picks a free one")->capture_default_str();
  cli.add_option("--regions", regions, "Comma-separated region codes, the first is the default")
      ->capture_default_str();
  cli.add_option("--max-connections", options.limits.maxConnections)->capture_default_str();
  cli.add_option("--max-rooms", options.limits.maxRooms)->capture_default_str();
  cli.add_option("--max-room-players", options.limits.maxRoomPlayers)
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  auto* cert = cli.add_option("--cert", options.certFile, "Certificate chain file (PEM)");
  auto* key = cli.add_option("--key", options.keyFile, "Private key file (PEM)");
  // Each option requires the other, so after parsing an empty certFile means that neither was
  // given.
  cert->needs(key);
  key->needs(cert);
  cli.add_option("--data-dir", dataDir,
                 "Folder for the cloud store, its outbox and the self-signed certificate made when "
                 "none is given (default: the game's data folder, sub-folder server)");
  cli.add_option("--io-threads", options.ioThreads,
                 "Threads for the connections' TLS and sockets; 0: one per core beside the core "
                 "thread, at most four")
      ->check(CLI::Range(0, 64))
      ->capture_default_str();
  cli.add_option("--stats", statsSeconds, "Print rooms, connections and messages every N seconds")
      ->check(CLI::Range(0, 3600));
  // On a bad option or --help this macro returns from main with the parser's exit code.
  CLI11_PARSE(cli, argc, argv);

  // Clears any preset regions, so the list comes from --regions alone, "eu" unless given.
  options.limits.regions.clear();
  std::stringstream list(regions);
  // An empty code in the middle, as in "eu,,us", is refused with status 2, while a trailing comma
  // as in "eu," adds nothing. An empty text yields no code at all and is caught after the loop.
  for (std::string code; std::getline(list, code, ',');) {
    if (!IsRegionCode(code)) {
      std::fprintf(stderr, "vantor-server: bad region code \"%s\" (lower-case letters and digits)\n",
                   code.c_str());
      return 2;
    }
    options.limits.regions.push_back(code);
  }
  if (options.limits.regions.empty()) {
    std::fprintf(stderr, "vantor-server: no region given\n");
    return 2;
  }

  const std::filesystem::path folder =
      dataDir.empty() ? engine::DataFolder::DefaultPath() / "server" : std::filesystem::path(dataDir);
  // Held back until the server listens, because the first output line must be the listening
  // address.
  std::string certNote;
  if (options.certFile.empty()) {
    vantor::services::mp::CertPair pair;
    bool created = false;
    std::string error;
    if (!vantor::services::mp::EnsureSelfSignedCert(folder, options.host, pair, created, error)) {
      std::fprintf(stderr, "vantor-server: %s\n", error.c_str());
      return 1;
    }
    // From here on the generated pair is used just like files named on the command line.
    options.certFile = pair.cert.string();
    options.keyFile = pair.key.string();
    certNote = std::string("vantor-server: ") + (created ? "made a self-signed certificate " : "certificate ") +
               pair.cert.string() + " (give it to clients with --server-ca)";
  }

  // A store that cannot be used leaves the cloud unavailable (logged); multiplayer still runs.
  vantor::services::cloud::CloudOptions cloud;
  cloud.dataDir = folder;
  cloud.rules = vantor::CloudRules();
  std::string why;
  // Must be set before the server is constructed from the options. A null result does not stop the
  // start; it only adds "unavailable" to the store's line below.
  options.cloud = vantor::services::cloud::CloudCore::Open(std::move(cloud), why);

  TlsServer server(options);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "vantor-server: %s\n", error.c_str());
    return 1;
  }
  // The port is asked of the started server, because with --port 0 the option does not hold the
  // port that was picked.
  std::printf("vantor-server: listening on %s:%u, regions %s\n", options.host.c_str(),
              static_cast<unsigned>(server.port()), Join(options.limits.regions).c_str());
  if (!certNote.empty()) std::printf("%s\n", certNote.c_str());
  std::printf("vantor-server: cloud store %s%s\n", vantor::services::cloud::StoreFile(folder).c_str(),
              options.cloud ? "" : " unavailable");
  // Output to a pipe or file is buffered in blocks, so without the flush a process waiting for the
  // listening line might not see it.
  std::fflush(stdout);

  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::thread stats;
  if (statsSeconds > 0) {
    stats = std::thread([&] {
      auto last = server.Stats();
      std::unique_lock lock(mutex);
      // The wait returns false when the interval passes, which prints a line, and true once `done`
      // is set, which ends the thread. The rates are differences over the interval: 500 more
      // messages in 10 seconds print as 50 per second.
      while (!wake.wait_for(lock, std::chrono::seconds(statsSeconds), [&] { return done; })) {
        const auto now = server.Stats();
        std::printf("vantor-server: %zu rooms, %zu connections, %.0f messages in/s, %.0f out/s\n",
                    now.rooms, now.connections,
                    static_cast<double>(now.messagesIn - last.messagesIn) / statsSeconds,
                    static_cast<double>(now.messagesOut - last.messagesOut) / statsSeconds);
        std::fflush(stdout);
        last = now;
      }
    });
  }
  // Blocks until the server stops, so everything below is the shutdown.
  server.Run(/*stopOnSignals=*/true);
  {
    // Setting the flag under the mutex keeps the stats thread from missing the wake-up between
    // testing `done` and going to sleep.
    std::lock_guard lock(mutex);
    done = true;
  }
  wake.notify_all();
  // The thread uses the server, the mutex and the flag by reference, so it must end before they
  // are destroyed; destroying a thread still joinable would also terminate the program. Without
  // --stats there is nothing to join.
  if (stats.joinable()) stats.join();
  std::printf("vantor-server: stopped\n");
  return 0;
}
