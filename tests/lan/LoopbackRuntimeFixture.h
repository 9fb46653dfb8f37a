#pragma once
// A headless runtime, stepped a frame at a time, whose sockets may reach loopback only; its log is
// captured. Every socket the runtime's objects own closes in TearDown.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/AllowList.h"
#include "support/RawSocket.h"

namespace vantor::testing {

class LoopbackRuntimeFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override { engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.0/8")); }
  void TearDown() override {
    runtime.DestroyAllImmediately();
    engine::net::AllowList::Reload();
  }

  void Step() { runtime.Step(kFrame); }
  template <class Done>
  bool StepUntil(Done done, int timeoutMs = 3000) {
    return testsupport::StepUntil([this] { Step(); }, done, timeoutMs);
  }

  engine::Runtime runtime;
  engine::LogCapture log;
};

}  // namespace vantor::testing
