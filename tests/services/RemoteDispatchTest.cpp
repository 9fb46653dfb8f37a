// Remote calls reach only remote-callable methods, with exactly their argument kinds.
#include "services/mp/RemoteDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor::services::mp {
namespace {

// Shared record of the probe methods that ran, in call order. The table test clears it before each
// dispatch, so one case's entries do not count for the next.
std::vector<std::string> g_ran;

// Each method writes down its arguments as well as its name, so a test sees that the right values
// arrived and not just that something ran.
struct RemoteProbe : engine::Component {
  void ShakeCameraOnline(float a, float b, float c, float d) {
    g_ran.push_back("shake " + std::to_string(a + b + c + d));
  }
  void OnlineChangeColorIcon(int colour, const std::string& button) {
    g_ran.push_back("icon " + std::to_string(colour) + button);
  }
  void Teleport(engine::Vector3 to) { g_ran.push_back("teleport " + std::to_string(to.z)); }
  void quitGame() { g_ran.push_back("quit"); }
};
// Offers a name that RemoteProbe also offers, but takes the text by value instead of by const
// reference. Both signatures must accept the same text argument.
struct SecondRemoteProbe : engine::Component {
  void OnlineChangeColorIcon(int colour, std::string button) {
    g_ran.push_back("second " + std::to_string(colour) + button);
  }
};

}  // namespace

// Registering with RemoteMethod or with Method decides whether DispatchRemote may reach a method;
// the C++ signature supplies the argument kinds it is checked against.
ENGINE_REFLECT(RemoteProbe) {
  RemoteMethod("ShakeCameraOnline", &RemoteProbe::ShakeCameraOnline);
  RemoteMethod("OnlineChangeColorIcon", &RemoteProbe::OnlineChangeColorIcon);
  RemoteMethod("Teleport", &RemoteProbe::Teleport);
  Method("quitGame", &RemoteProbe::quitGame);  // callable by name here, never from the network
}
ENGINE_REFLECT(SecondRemoteProbe) {
  RemoteMethod("OnlineChangeColorIcon", &SecondRemoteProbe::OnlineChangeColorIcon);
}

namespace {

TEST(RemoteDispatch, OnlyExactKindsAndCountsReachRemoteCallableMethods) {
  engine::Runtime runtime;
  engine::Object* o = runtime.CreateObject("view");
  o->AddComponent<RemoteProbe>();
  o->AddComponent<SecondRemoteProbe>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string method;
    std::vector<Value> args;
    // The expected record. Leaving it empty means that the call must be dropped and the drop
    // logged.
    std::vector<std::string> ran;
  };
  // Each rejected call breaks one rule. The NaN has the right kind but a bad value, 1 << 40 does
  // not fit 32 bits, and the long text is one byte over kMaxArgTextBytes. In the first case 1 + 2
  // + 3 + 4 is 10, which std::to_string prints with six decimals.
  const std::vector<Case> cases = {
      {"four floats", "ShakeCameraOnline", {1.f, 2.f, 3.f, 4.f}, {"shake 10.000000"}},
      {"every offering component, in order", "OnlineChangeColorIcon", {int32_t{2}, std::string("A")},
       {"icon 2A", "second 2A"}},
      {"a vector", "Teleport", {Vec3{0, 0, 7}}, {"teleport 7.000000"}},
      {"one argument short", "ShakeCameraOnline", {1.f, 2.f, 3.f}, {}},
      {"an int for a float", "ShakeCameraOnline", {1.f, 2.f, 3.f, int32_t{4}}, {}},
      {"a float for an int", "OnlineChangeColorIcon", {2.f, std::string("A")}, {}},
      {"not finite", "ShakeCameraOnline", {1.f, 2.f, 3.f, nan}, {}},
      {"a 64-bit integer", "OnlineChangeColorIcon", {int64_t{1} << 40, std::string("A")}, {}},
      {"text beyond its bound", "OnlineChangeColorIcon",
       {int32_t{1}, std::string(kMaxArgTextBytes + 1, 'x')}, {}},
      {"a method that is not remote-callable", "quitGame", {}, {}},
      {"no such method", "ExitGame", {}, {}},
  };
  for (const Case& c : cases) {
    g_ran.clear();
    engine::LogCapture log;
    const int ran = DispatchRemote(*o, c.method, c.args);
    EXPECT_EQ(g_ran, c.ran) << c.what;
    // The result counts the methods that ran, not the calls accepted: 2 when both components offer
    // the name, 0 for a dropped call.
    EXPECT_EQ(ran, static_cast<int>(c.ran.size())) << c.what;
    if (c.ran.empty()) {
      EXPECT_TRUE(log.Contains("dropped")) << c.what;
    }
  }
}

// Converts one argument of each listed kind to wire values and back; the result must equal the
// input, so neither direction may change a kind or a value.
TEST(RemoteDispatch, ArgumentsTravelBothWays) {
  std::string error;
  const std::vector<engine::MethodArg> args = {3, 1.5f, true, std::string("x"), engine::Vector3(1, 2, 3)};
  const auto wire = ToWireValues(args, error);
  ASSERT_TRUE(wire) << error;
  EXPECT_EQ(*wire, (std::vector<Value>{int32_t{3}, 1.5f, true, std::string("x"), Vec3{1, 2, 3}}));
  const auto back = ToMethodArgs(*wire, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, args);
  // An object reference has no wire form, so the whole conversion yields nothing.
  EXPECT_FALSE(ToWireValues({engine::MethodArg{engine::Ref<engine::Object>()}}, error));
}

}  // namespace
}  // namespace vantor::services::mp
