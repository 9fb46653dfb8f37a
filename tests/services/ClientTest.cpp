// The multiplayer client's role rules over the room's player list, and what the offline client
// does with remote calls and networked objects.
#include "services/mp/Client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/OfflineClient.h"

namespace vantor::services::mp {
namespace {

// Both probes write here in call order, and nothing empties it between tests, so a test clears it
// before each step it wants to judge.
std::vector<std::string> g_calls;

struct MpProbe : engine::Component {
  void Ping(int n) { g_calls.push_back("probe " + std::to_string(n)); }
};
// Offers the same method name as the other probe, so that one call can be seen to reach a
// component it was not addressed to.
struct MpOtherProbe : engine::Component {
  void Ping(int n) { g_calls.push_back("other " + std::to_string(n)); }
};

}  // namespace

// Calls name their method by the string "Ping", so both types have to register it before a call
// can find them.
ENGINE_REFLECT(MpProbe) { Method("Ping", &MpProbe::Ping); }
ENGINE_REFLECT(MpOtherProbe) { Method("Ping", &MpOtherProbe::Ping); }

namespace {

// A room of scripted players: the list, the local player and each object's owner set by the test.
class RoomClient : public OfflineClient {
 public:
  bool inRoom = true;
  std::vector<Player> players;
  std::optional<Player> local;
  // One owner stands for every object, since Owner ignores its argument.
  std::optional<Player> owner;
  bool InRoom() const override { return inRoom; }
  std::vector<Player> Players() const override { return players; }
  std::optional<Player> LocalPlayer() const override { return local; }
  std::optional<Player> Owner(const engine::Object&) const override { return owner; }
};

const Player kAnna{1, "anna"}, kBen{2, "ben"}, kCleo{3, "cleo"};

TEST(MpClient, RolesFollowThePlaceInThePlayerList) {
  struct Case {
    const char* name;
    bool inRoom;
    std::vector<Player> players;
    std::optional<Player> local;
    int number;  // PlayerNumber of the local player
    bool player1, player2, spectator;
  };
  // The number comes from the place in the list, not from the player's id. Cleo has id 3: third
  // behind Anna and Ben she gets 0 and watches, but once Ben is gone she is second and gets 2.
  const std::vector<Case> cases = {
      {"first place", true, {kAnna, kBen, kCleo}, kAnna, 1, true, false, false},
      {"second place", true, {kAnna, kBen, kCleo}, kBen, 2, false, true, false},
      {"third place watches", true, {kAnna, kBen, kCleo}, kCleo, 0, false, false, true},
      {"the second leaves: the third plays", true, {kAnna, kCleo}, kCleo, 2, false, true, false},
      {"not listed", true, {kAnna, kBen}, std::nullopt, 0, false, false, false},
      {"outside a room", false, {kAnna, kBen, kCleo}, kCleo, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomClient client;
    client.inRoom = c.inRoom;
    client.players = c.players;
    client.local = c.local;
    // PlayerNumber needs a player to ask about, so the row without a local player checks the three
    // roles alone.
    if (c.local) {
      EXPECT_EQ(client.PlayerNumber(*c.local), c.number);
    }
    EXPECT_EQ(client.IsPlayer1(), c.player1);
    EXPECT_EQ(client.IsPlayer2(), c.player2);
    EXPECT_EQ(client.IsSpectator(), c.spectator);
  }
}

TEST(MpClient, AnObjectsOwnerHasItsPlaceInTheList) {
  engine::Runtime runtime;
  engine::Object* o = runtime.CreateObject("fighter");
  RoomClient client;
  client.players = {kAnna, kBen, kCleo};
  EXPECT_EQ(client.OwnerPlayerNumber(*o), 0) << "no owner";
  client.owner = kBen;
  EXPECT_EQ(client.OwnerPlayerNumber(*o), 2);
  client.owner = kCleo;
  // Third place gives 0, the same answer as having no owner at all.
  EXPECT_EQ(client.OwnerPlayerNumber(*o), 0);
  // Places count from 1 and stop at 2: asking for the third gives nothing, although three players
  // are listed.
  EXPECT_EQ(client.PlayerAt(2), kCleo);
  EXPECT_EQ(client.PlayerAt(3), std::nullopt);
}

TEST(MpClient, OfflineACallToAllRunsHereOnEveryOfferingComponentAndOthersReachNobody) {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Object* o = runtime.CreateObject("view");
  auto* probe = o->AddComponent<MpProbe>();
  o->AddComponent<MpOtherProbe>();
  Client& client = Active();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.IsSpectator());
  EXPECT_TRUE(client.IsMine(*o));
  g_calls.clear();
  // Each send carries its own number, so a wrong delivery would show which target caused it.
  client.Send(*probe, Target::Others, "Ping", 1);
  client.Send(*probe, Target::MasterClient, "Ping", 2);
  EXPECT_TRUE(g_calls.empty());
  client.Send(*probe, Target::All, "Ping", 3);
  // The call was addressed to the first probe, yet its sibling answers too, in the order the
  // components were added.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"probe 3", "other 3"}));

  // A method nobody offers, or more arguments than a local method takes, is logged and lost.
  g_calls.clear();
  client.Send(*probe, Target::All, "Pong");
  client.Send(*probe, Target::All, "Ping", CallArgs{1, 2});
  EXPECT_TRUE(g_calls.empty());
  // One entry for each lost call, not for each component: "Pong" gives one, and "Ping" with two
  // arguments gives one although two components offer it. The sends to Others and MasterClient add
  // none.
  EXPECT_EQ(log.Count("dropped"), 2u);

  // A networked removal is a local one.
  client.Destroy(*o);
  // The removal is judged after a step of the runtime, so the test does not ask for it to happen
  // inside Destroy.
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(runtime.objects().empty());
}

TEST(MpClient, InstallReplacesTheActiveClientUntilRestored) {
  RoomClient room;
  // The client installed here lives on this test's stack, so the previous one must go back before
  // the test ends, or Active() would be left pointing at a dead object.
  Client* previous = Install(&room);
  EXPECT_EQ(&Active(), &room);
  EXPECT_EQ(Install(previous), &room);
  EXPECT_NE(&Active(), &room);
}

}  // namespace
}  // namespace vantor::services::mp
