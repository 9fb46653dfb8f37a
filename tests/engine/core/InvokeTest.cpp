// Calls delayed or repeated by method name, and events.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace {

// Exercises calls scheduled by method name and the listener rules of Event. Caller's methods write
// their label, name and frame number into this shared log, so a single list shows who ran, in
// which order and when. Names passed to Invoke are resolved through the reflection block, so a
// method has to be registered there to be callable. The log outlives each fixture and is cleared
// in SetUp; the Events tests keep local records instead.
std::vector<std::string> g_order;

struct Caller : engine::Component {
  std::string label;
  void A() { g_order.push_back(label + "A@" + std::to_string(runtime().time().frameCount)); }
  void B() { g_order.push_back(label + "B@" + std::to_string(runtime().time().frameCount)); }
  // Schedules with no delay from inside a scheduled call, which shows whether the new call can
  // slip into the same frame.
  void Chain() {
    g_order.push_back("chain");
    Invoke("A", 0.f);
  }
};

}  // namespace

ENGINE_REFLECT(Caller) {
  Method("A", &Caller::A);
  Method("B", &Caller::B);
  Method("Chain", &Caller::Chain);
}

namespace {

class Invokes : public ::testing::Test {
 protected:
  void SetUp() override { g_order.clear(); }
  Caller* Make(const std::string& label) {
    auto* c = runtime.CreateObject(label)->AddComponent<Caller>();
    c->label = label;
    return c;
  }
  engine::Runtime runtime;
};

TEST_F(Invokes, EqualDueTimesRunInSchedulingOrder) {
  Caller* x = Make("x");
  Caller* y = Make("y");
  y->Invoke("B", 0.2f);
  x->Invoke("A", 0.2f);
  y->Invoke("A", 0.2f);
  // Scheduled last but due first: it runs in frame 1, and the three calls due at 0.2 follow in
  // frame 2 in the order they were scheduled, whichever component they belong to.
  x->Invoke("B", 0.1f);
  runtime.StepFrames(3, 0.1f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"xB@1", "yB@2", "xA@2", "yA@2"}));
}

TEST_F(Invokes, DelayedCallsFireOnDisabledComponentsAndEndWithTheObject) {
  Caller* x = Make("x");
  Caller* y = Make("y");
  x->SetEnabled(false);
  x->Invoke("A", 0.1f);
  y->Invoke("A", 0.2f);
  // The object goes at the end of frame 1, before its call falls due in frame 2.
  runtime.Destroy(&y->object());
  runtime.StepFrames(3, 0.1f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"xA@1"}));
}

TEST_F(Invokes, RepeatingCallsAndCancel) {
  Caller* x = Make("x");
  x->InvokeRepeating("A", 0.1f, 0.2f);
  x->Invoke("B", 0.3f);
  EXPECT_TRUE(x->IsInvoking("A"));
  EXPECT_TRUE(x->IsInvoking());
  runtime.StepFrames(5, 0.1f);  // A at 0.1, 0.3, 0.5; B at 0.3
  EXPECT_EQ(g_order, (std::vector<std::string>{"xA@1", "xA@3", "xB@3", "xA@5"}));
  x->CancelInvoke("A");
  EXPECT_FALSE(x->IsInvoking("A"));
  runtime.StepFrames(5, 0.1f);
  EXPECT_EQ(g_order.size(), 4u);
  x->Invoke("A", 0.1f);
  x->Invoke("B", 0.1f);
  // Without a name, every pending call of the component is dropped, so the log stays at four
  // entries.
  x->CancelInvoke();
  runtime.StepFrames(2, 0.1f);
  EXPECT_EQ(g_order.size(), 4u);
  EXPECT_FALSE(x->IsInvoking());
}

TEST_F(Invokes, ACallScheduledByACallWaitsForTheNextFrame) {
  Caller* x = Make("x");
  x->Invoke("Chain", 0.f);
  runtime.Step(0.1f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"chain"}));
  runtime.Step(0.1f);
  EXPECT_EQ(g_order, (std::vector<std::string>{"chain", "xA@2"}));
}

TEST_F(Invokes, DelayedCallsUseScaledTime) {
  Caller* x = Make("x");
  engine::Time::SetTimeScale(0.f);
  x->Invoke("A", 0.1f);
  // Five frames at scale zero add no scaled time, so the call due at 0.1 is still waiting; one
  // frame at scale 1 reaches it.
  runtime.StepFrames(5, 0.1f);
  EXPECT_TRUE(g_order.empty());
  engine::Time::SetTimeScale(1.f);
  runtime.Step(0.1f);
  EXPECT_EQ(g_order.size(), 1u);
}

TEST_F(Invokes, AnUnknownMethodLogsAndDoesNothing) {
  engine::LogCapture log;
  Caller* x = Make("x");
  x->Invoke("Missing", 0.f);
  runtime.Step(0.1f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Missing"), 1u);
}

TEST(Events, ListenersAddedOrRemovedDuringARaiseApplyFromTheNextRaise) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // before the first raise.
  engine::ListenerId second = 0;
  engine::ListenerId first = event.AddListener([&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.RemoveListener(second);
    event.AddListener([&](int w) { calls.push_back("late" + std::to_string(w)); });
  });
  second = event.AddListener([&](int v) { calls.push_back("second" + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
  calls.clear();
  // Without this the second raise would run first again and add another late listener.
  event.RemoveListener(first);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"late2"}));
}

TEST(Events, TheSameListenerMayBeAddedTwice) {
  engine::Event<> event;
  int n = 0;
  auto listener = [&] { ++n; };
  event.AddListener(listener);
  auto id = event.AddListener(listener);
  event.Invoke();
  EXPECT_EQ(n, 2);
  // The id stands for one registration, not for the callable, so the other copy still runs and n
  // goes from 2 to 3.
  event.RemoveListener(id);
  event.Invoke();
  EXPECT_EQ(n, 3);
}

TEST(Events, AnOwnedListenerEndsWithItsOwnerEvenWhenAnEarlierListenerOfTheRaiseDestroysIt) {
  engine::Runtime runtime;
  engine::Event<int> event;
  std::vector<std::string> calls;
  engine::Object* first = runtime.CreateObject("first");
  engine::Object* second = runtime.CreateObject("second");
  event.AddListener([&](int v) {
    calls.push_back("free" + std::to_string(v));
    // Runs before second's listener is reached in the same raise. That listener must then be
    // skipped at once, unlike one removed by id, which still gets the current raise.
    if (v == 2) runtime.DestroyImmediately(second);
  });
  event.AddListener(*first, [&](int v) { calls.push_back("first" + std::to_string(v)); });
  event.AddListener(*second, [&](int v) { calls.push_back("second" + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"free1", "first1", "second1"}));
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"free2", "first2"}));
  EXPECT_EQ(event.ListenerCount(), 2u);
  runtime.DestroyImmediately(first);
  EXPECT_EQ(event.ListenerCount(), 1u);
  calls.clear();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"free3"}));
}

}  // namespace
