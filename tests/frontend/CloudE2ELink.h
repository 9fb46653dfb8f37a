#pragma once
// The link of one step of the cloud end-to-end scripts to the `vantor-server` the script started:
// the server's address, its store and the step's data folder come from the environment
// (VANTOR_CLOUD_E2E_SERVER, _STORE, _DATA); the game's cloud client, and on request its
// multiplayer client, talk TLS to that server as `vantor --server` does. Outside a script the
// step is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/net/AllowList.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/Console.h"
#include "services/mp/RemoteClient.h"
#include "services/mp/ServiceClient.h"
#include "services/mp/TlsTransport.h"

namespace vantor::testing {

class CloudE2ELink {
 public:
  // True inside a script's step.
  bool FromEnvironment() {
    const char* server = std::getenv("VANTOR_CLOUD_E2E_SERVER");
    const char* store = std::getenv("VANTOR_CLOUD_E2E_STORE");
    const char* data = std::getenv("VANTOR_CLOUD_E2E_DATA");
    if (!server || !store || !data) return false;
    server_ = server;
    store_ = store;
    data_ = data;
    return true;
  }

  // Opens the step's data folder and settings and installs the clients.
  void Open(engine::Runtime& runtime, bool multiplayer) {
    engine::DataFolder::SetPath(data_);
    engine::Settings::OpenDefault();
    engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.1/32"));
    services::mp::TlsTransport::Options link;
    ASSERT_TRUE(services::mp::ParseHostPort(server_, link.host, link.port));
    link.trustedCertFile = (store_ / "server-cert.pem").string();
    link.connectTimeoutMs = 5000;
    net_ = std::make_shared<services::mp::NetThread>();
    cloud_ = std::make_unique<services::cloud::CloudClient>(
        std::make_unique<services::mp::TlsTransport>(net_, link),
        services::cloud::CloudClient::Options{.device = engine::Application::deviceUniqueIdentifier()});
    previousCloud_ = services::cloud::Install(cloud_.get());
    if (!multiplayer) return;
    services::mp::ServiceClient::Options options;
    options.nick = "Player";
    mp_ = std::make_unique<services::mp::RemoteClient>(std::make_unique<services::mp::ServiceClient>(
        std::make_unique<services::mp::TlsTransport>(net_, link), options));
    previousMp_ = services::mp::Install(mp_.get());
    runtime.GetSystem<services::mp::ServicePump>().Attach(*mp_);
  }
  // After the runtime's objects are gone.
  void Close() {
    if (mp_) services::mp::Install(previousMp_);
    services::cloud::Install(previousCloud_);
    mp_.reset();
    cloud_.reset();
  }

  // The operator's console on the server's store.
  int Console(std::vector<std::string> args, std::string* output = nullptr) {
    std::istringstream in;
    std::ostringstream out, err;
    args.insert(args.begin(), {"--data-dir", store_.string()});
    const int status = services::cloud::RunConsole("/nonexistent", args, in, out, err);
    if (output) *output = out.str();
    return status;
  }

  const std::filesystem::path& store() const { return store_; }
  services::cloud::CloudClient& cloud() { return *cloud_; }
  services::mp::RemoteClient& mp() { return *mp_; }

 private:
  std::string server_;
  std::filesystem::path store_, data_;
  std::shared_ptr<services::mp::NetThread> net_;
  std::unique_ptr<services::cloud::CloudClient> cloud_;
  std::unique_ptr<services::mp::RemoteClient> mp_;
  services::cloud::CloudClient* previousCloud_ = nullptr;
  services::mp::Client* previousMp_ = nullptr;
};

}  // namespace vantor::testing
