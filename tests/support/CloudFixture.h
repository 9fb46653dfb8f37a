#pragma once
// A cloud service for game tests: the server embedded in the process over a store of its own
// temporary folder, with the game's access rules and the minimum hashing cost, and a cloud client
// installed for the fixture's lifetime (the game's code reaches it as the game would). The
// operator's console writes the tree as an operator would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/CloudController.h"
#include "frontend/CloudRules.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/CloudCore.h"
#include "services/cloud/Console.h"
#include "services/mp/EmbeddedServer.h"
#include "support/CloudMail.h"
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

  // `vantor-server cloud ARGS` on the fixture's store; its exit status (its output in `output`).
  int Console(std::vector<std::string> args, const std::string& input = "", std::string* output = nullptr) {
    std::istringstream in(input);
    std::ostringstream out, err;
    args.insert(args.begin(), {"--data-dir", dir_.path().string()});
    const int status = services::cloud::RunConsole("/nonexistent", args, in, out, err);
    if (output) *output = out.str();
    return status;
  }
  // The JSON at `path` as the operator reads it ("null" when absent), without the line end.
  std::string Get(const std::string& path) {
    std::string out;
    EXPECT_EQ(Console({"get", path}, "", &out), 0);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Steps `step` (the client's Pump when none) until `done` holds; false after 10 s.
  bool Until(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      if (step)
        step();
      else
        client_->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static constexpr const char* kEmail = "kira@example.test";
  static constexpr const char* kPassword = "correct horse";

  // Registers the account, opens its mailed verification link as the operator does, and leaves
  // it signed out; its account id (the first one made is the fixture's `uid`).
  std::string CreateVerifiedAccount(const std::string& email = kEmail, const std::string& password = kPassword) {
    auto create = client_->CreateUserWithEmailAndPassword(email, password);
    EXPECT_TRUE(Until([&] { return create->IsCompleted(); }));
    EXPECT_FALSE(create->IsFaulted()) << services::cloud::AuthErrorName(create->error());
    auto mail = client_->SendEmailVerification();
    EXPECT_TRUE(Until([&] { return mail->IsCompleted(); }));
    client_->SignOut();
    EXPECT_EQ(Console({"open-link", testsupport::LastMailLink(services::cloud::OutboxFolder(dir_.path()), "verify")}),
              0);
    if (uid_.empty()) uid_ = create->result().uid;
    return create->result().uid;
  }

  // Signs the account in through the client (stepping `step`); true when it is signed in.
  bool SignIn(const std::function<void()>& step = {}, const std::string& email = kEmail,
              const std::string& password = kPassword) {
    return SignIn(*client_, step, email, password);
  }
  // The same through another client (a peer's).
  bool SignIn(services::cloud::CloudClient& client, const std::function<void()>& step, const std::string& email,
              const std::string& password) {
    auto signIn = client.SignInWithEmailAndPassword(email, password);
    return Until([&] { return signIn->IsCompleted(); }, step) && !signIn->IsFaulted();
  }
  // A second client of the same service, as another phone (device `device`) would hold; the
  // caller pumps it.
  std::unique_ptr<services::cloud::CloudClient> NewClient(const std::string& device) {
    return std::make_unique<services::cloud::CloudClient>(std::make_unique<services::mp::EmbeddedTransport>(server_),
                                                          services::cloud::CloudClient::Options{.device = device});
  }

  // The game's sign-in for tests: the account (created and verified on first use) signed in and
  // its cloud record loaded or created by the cloud controller, stepping the game with `step`.
  bool SignInPlayer(const std::function<void()>& step) {
    if (uid_.empty()) CreateVerifiedAccount();
    if (!SignIn(step) || !CloudController::i) return false;
    const engine::RoutineHandle load = CloudController::i->StartRoutine(CloudController::i->LoadUserData());
    return Until([&] { return !load.running(); }, step) && CloudController::i->RecordReady();
  }
  const std::string& uid() const { return uid_; }

 private:
  testsupport::TempDir dir_;
  std::shared_ptr<services::mp::EmbeddedServer> server_;
  std::unique_ptr<services::cloud::CloudClient> client_;
  services::cloud::CloudClient* previous_ = nullptr;
  std::string uid_;
};

}  // namespace vantor::testing
