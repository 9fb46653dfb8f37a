// The older per-fighter LAN movement components with hand-placed fighters: on the host the
// fighter follows its input until the first action press, which stops its input for good (the
// guest's component does not count s), and its position goes out every 0.05 s; on the guest the
// copy eases toward the position received and stays still within 0.5 of it. The position record
// that nothing sends is read back only when it is one whole, sane record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/InputSet.h"
#include "engine/core/Runtime.h"
#include "lan/FighterMovement_LM.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/SendPositionsToGuest_LM.h"

namespace vantor {
namespace {

// One frame at 60 frames a second; the expected distances below are worked out from it.
constexpr float kFrame = 1.f / 60.f;

// Runs the movement components without a link: inputs and position messages are passed in by
// direct calls, and one fighter object is moved by whichever component the test creates.
class FighterMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* lan = runtime.CreateObject("LAN");
    data = lan->AddComponent<LocalMultiplayerData>();
    fighter = runtime.CreateObject("Fighter");
  }
  void TearDown() override { runtime.DestroyAllImmediately(); }
  // Sets the role before the component exists and runs its first frame. The caller assigns the
  // fighter afterwards, so that first frame passes without one.
  template <class T>
  T* Movement(bool host) {
    data->isHost = host;
    T* movement = runtime.CreateObject("Movement")->AddComponent<T>();
    movement->localData = data;
    runtime.Step(kFrame);
    return movement;
  }
  float X() const { return fighter->transform().position().x; }

  engine::Runtime runtime;
  LocalMultiplayerData* data = nullptr;
  engine::Object* fighter = nullptr;
};

TEST_F(FighterMovementTest, TheFirstActionPressStopsTheInputForGood) {
  // A press is two axis values and three action flags. The last flag, s, stops the host's
  // component but not the guest's, which makes the final row the one case that keeps moving.
  struct Case {
    bool hostComponent;
    InputSet press;
    bool stops;
  };
  const Case cases[] = {
      {true, {1, 0, true, false, false}, true},  {true, {1, 0, false, true, false}, true},
      {true, {1, 0, false, false, true}, true},  {false, {1, 0, true, false, false}, true},
      {false, {1, 0, false, true, false}, true}, {false, {1, 0, false, false, true}, false},
  };
  for (const Case& c : cases) {
    fighter->transform().SetPosition({0, 0, 0});
    FighterMovement_LM* movement = nullptr;
    // The two components have differently named setters, so the cast must match the type created
    // below. The pointer is captured by reference because it is still null here.
    auto walk = [&](const InputSet& set) {
      if (c.hostComponent)
        static_cast<HostMovement_LM*>(movement)->SetHostInputs(set);
      else
        static_cast<GuestMovement_LM*>(movement)->SetGuestInputs(set);
    };
    if (c.hostComponent) {
      auto* host = Movement<HostMovement_LM>(true);
      host->host = fighter;
      movement = host;
    } else {
      // The role is host here too: the host moves both fighters from input.
      auto* guest = Movement<GuestMovement_LM>(true);
      guest->guest = fighter;
      movement = guest;
    }
    runtime.Step(kFrame);
    EXPECT_EQ(X(), 0.f) << "no input yet";
    walk({1, 0, false, false, false});
    runtime.Step(kFrame);
    // 7 units a second for a sixtieth of a second is about 0.117.
    EXPECT_NEAR(X(), 7.f * kFrame, 1e-4f) << "7 units a second to the fighter's right";
    walk(c.press);
    runtime.Step(kFrame);
    walk({1, 0, false, false, false});
    // Taken after the frame that handled the press, so movement in that frame is not judged.
    const float before = X();
    runtime.Step(kFrame);
    EXPECT_EQ(movement->disableInputs, c.stops);
    if (c.stops)
      EXPECT_EQ(X(), before) << "input stopped for good";
    else
      EXPECT_GT(X(), before) << "s does not count for the guest's fighter";
    // A component left alive would go on moving the same fighter in the next case.
    runtime.Destroy(&movement->object());
    runtime.Step(kFrame);
  }
}

TEST_F(FighterMovementTest, GuestCopyEasesTowardTheTargetAndStaysWithinTheDeadZone) {
  auto* copy = Movement<HostMovement_LM>(false);
  copy->host = fighter;
  // 0.4 away is inside the dead zone, so the copy does not move at all.
  copy->targetPosition = {0.4f, 0, 0};
  runtime.Step(kFrame);
  EXPECT_EQ(X(), 0.f) << "within 0.5 of the target";
  copy->GetHostPositionInGuest(EncodePosition(NetFastEvent::GuestPosition, {9, 0, 0}));
  copy->GetHostPositionInGuest(EncodePosition(NetFastEvent::HostPosition, {2, 0, 0}));
  EXPECT_EQ(copy->targetPosition.x, 2.f) << "only its own code";
  runtime.Step(kFrame);
  // From 0 toward 2 the first step is 2 * 4 / 60, about 0.133; later steps shrink with the
  // remaining way.
  EXPECT_NEAR(X(), 2.f * 4.f * kFrame, 1e-4f) << "frame time times 4 of the remaining way";
  for (int i = 0; i < 120; ++i) runtime.Step(kFrame);
  EXPECT_GT(X(), 1.5f - 1e-4f);
  // The last step starts a little short of 1.5 and may carry the copy slightly past it, so the
  // upper bound allows one step of the largest size.
  EXPECT_LE(X(), 1.5f + 2.f * 4.f * kFrame) << "stops once within 0.5";
}

TEST(PositionRecordTest, ReadsOnlyOneWholeSaneRecord) {
  const Bytes record = SendPositionsToGuest_LM::StructToBytes(PlayerPosition(PlayerType::Guest, {1.5f, 0, -2}));
  // Three four-byte floats leave four bytes for the player type.
  ASSERT_EQ(record.size(), 16u);
  std::optional<PlayerPosition> read = SendPositionsToGuest_LM::BytesToPlayerPosition(record);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->playerType, PlayerType::Guest);
  EXPECT_EQ(read->position.z, -2.f);
  Bytes longer = record;
  longer.push_back(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Refused in turn: one byte short, one byte too many, a player type of 2, a coordinate that is
  // not a number, and one far outside the arena at 1e6.
  for (const Bytes& bad : {Bytes(record.begin(), record.end() - 1), longer,
                           SendPositionsToGuest_LM::StructToBytes(PlayerPosition(static_cast<PlayerType>(2), {})),
                           SendPositionsToGuest_LM::StructToBytes(PlayerPosition(PlayerType::Host, {nan, 0, 0})),
                           SendPositionsToGuest_LM::StructToBytes(PlayerPosition(PlayerType::Host, {0, 1e6f, 0}))})
    EXPECT_FALSE(SendPositionsToGuest_LM::BytesToPlayerPosition(bad));
}

}  // namespace
}  // namespace vantor
