// The single-instance handle: the first instance claims it and a later one removes itself; the
// latest one takes it when taken; only the holder lets go.
#include <gtest/gtest.h>

#include "engine/core/InstanceHandle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Component;
using engine::InstanceHandle;
using engine::Object;
using engine::Runtime;

// Two components share a static handle per type and differ in how they get it. Service claims its
// handle when created and keeps the answer in claimed, while Latest takes its handle over from
// whoever has it. Both give it back when destroyed, and that release counts only for the holder.
// The handles are static and outlive each test's runtime, so the fixture has to empty them.
struct Service : Component {
  static InstanceHandle<Service> i;
  bool claimed = false;
  void OnCreated() override { claimed = i.Claim(this); }
  void OnDestroyed() override { i.Release(this); }
};
InstanceHandle<Service> Service::i;

struct Latest : Component {
  static InstanceHandle<Latest> i;
  void OnCreated() override { i.Take(this); }
  void OnDestroyed() override { i.Release(this); }
};
InstanceHandle<Latest> Latest::i;

class InstanceHandleTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the handles are emptied while the
  // runtime still exists.
  void TearDown() override {
    Service::i.reset();
    Latest::i.reset();
  }
  Runtime runtime;
};

TEST_F(InstanceHandleTest, FirstClaimWinsALaterOneLogsAndRemovesItselfButNotItsObject) {
  engine::LogCapture log;
  Object* first = runtime.CreateObject("first");
  Service* a = first->AddComponent<Service>();
  Object* second = runtime.CreateObject("second");
  Service* b = second->AddComponent<Service>();
  EXPECT_TRUE(a->claimed);
  EXPECT_FALSE(b->claimed);
  EXPECT_EQ(Service::i.get(), a);
  EXPECT_EQ(log.Count("Instance already exists, destroying object!"), 1u);
  runtime.Step(0.1f);
  // The refused copy's teardown left the holder in place.
  EXPECT_EQ(Service::i.get(), a);
  EXPECT_EQ(second->GetComponent<Service>(), nullptr);
  EXPECT_NE(runtime.Find("second"), nullptr);
}

TEST_F(InstanceHandleTest, ClaimingAgainByTheHolderKeepsItAndTheDestroyedHolderFreesThePlace) {
  engine::LogCapture log;
  Service* a = runtime.CreateObject("a")->AddComponent<Service>();
  EXPECT_TRUE(Service::i.Claim(a));
  EXPECT_EQ(log.Count("Instance already exists"), 0u);
  // OnDestroyed runs inside this call, so the handle is already free on the next line, without a
  // step.
  runtime.DestroyImmediately(&a->object());
  EXPECT_FALSE(Service::i);
  Service* b = runtime.CreateObject("b")->AddComponent<Service>();
  EXPECT_TRUE(b->claimed);
  EXPECT_TRUE(Service::i.Holds(b));
}

TEST_F(InstanceHandleTest, TakeGivesTheHandleToTheLatestAndAnOlderOneLeavingKeepsIt) {
  Latest* a = runtime.CreateObject("a")->AddComponent<Latest>();
  Latest* b = runtime.CreateObject("b")->AddComponent<Latest>();
  EXPECT_TRUE(Latest::i.Holds(b));
  EXPECT_FALSE(Latest::i.Holds(a));
  // The older one releases with its own pointer, but the handle holds b, so nothing changes.
  runtime.DestroyImmediately(&a->object());
  EXPECT_TRUE(Latest::i.Holds(b));
  runtime.DestroyImmediately(&b->object());
  EXPECT_FALSE(Latest::i);
  // An empty handle is held by nobody: null does not count as its holder.
  EXPECT_FALSE(Latest::i.Holds(nullptr));
}

}  // namespace
