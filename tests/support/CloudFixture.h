#pragma once
// A cloud service for game tests: the server embedded in the process over a store of its own
// temporary folder, with the game's access rules and the minimum hashing cost, and a cloud client
// installed for the fixture's lifetime (the game's code reaches it as the game would). The
// operator's console writes the tree as an operator would.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/CloudRules.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/CloudCore.h"
#include "services/cloud/Console.h"
#include "services/mp/EmbeddedServer.h"
#include "support/TempDir.h"

namespace vantor::testing {

class CloudFixture {
 public:
  CloudFixture() {
    services::cloud::CloudOptions options;
    options.dataDir = dir_.path();
    options.hash = services::cloud::HashLimits::Minimum();
    options.pushPollMs = 20;
    options.rules = CloudRules();
    std::string why;
    std::shared_ptr<services::cloud::CloudCore> core = services::cloud::CloudCore::Open(std::move(options), why);
    EXPECT_TRUE(core) << why;
    server_ = std::make_shared<services::mp::EmbeddedServer>(services::mp::ServerLimits{},
                                                             &services::mp::ServerCore::SteadyMs, core);
    client_ = std::make_unique<services::cloud::CloudClient>(
        std::make_unique<services::mp::EmbeddedTransport>(server_),
        services::cloud::CloudClient::Options{.device = std::string(32, 'a')});
    previous_ = services::cloud::Install(client_.get());
  }
  ~CloudFixture() {
    services::cloud::Install(previous_);
    client_.reset();
  }
  CloudFixture(const CloudFixture&) = delete;
  CloudFixture& operator=(const CloudFixture&) = delete;

  services::cloud::CloudClient& client() { return *client_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

  // `vantor-server cloud ARGS` on the fixture's store; its exit status.
  int Console(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    args.insert(args.begin(), {"--data-dir", dir_.path().string()});
    return services::cloud::RunConsole("/nonexistent", args, in, out, err);
  }

 private:
  testsupport::TempDir dir_;
  std::shared_ptr<services::mp::EmbeddedServer> server_;
  std::unique_ptr<services::cloud::CloudClient> client_;
  services::cloud::CloudClient* previous_ = nullptr;
};

}  // namespace vantor::testing
