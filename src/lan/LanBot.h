#pragma once
// A LAN player for two-process runs: a developer switch of the `vantor` program (--lan-bot).
//
// It plays one phone of a LAN match through the game's own controls, as a person would: from the
// start menu's LAN button through the LAN menu (the host creates the room with a name and a
// password; the guest searches, picks the room from the list, types a wrong password first and
// then the right one), the clock synchronisation, and the selection screen (the fighter by the
// arrows; the host picks the random stage), up to the battle scene. It prints one line per event,
// each starting with "lan: ", and asks the app to quit a little after the battle scene is active.
// A step that does not happen within kStepWait seconds is reported as failed, and the app quits.
//
// With `direct` set it joins through the direct-address screen instead of a room: the host
// presses its create button and checks that its screen shows `direct` (the last number of its
// address), the guest types `direct`; each reports the screen's echo line and the test rounds
// once the clock measurement begins.
//
// With `battles` it plays two whole battles instead, with the keyboard of the battle scene: in the
// first the guest walks backwards off the arena three times while the host attacks (J every
// kAttackPause seconds), then the host taps play again; in the second (15 s long) the guest holds
// the block (K) for 3 s and the clock ends it. It reports the countdown's "GO!" in host time,
// every change of the points and of a shield, the time-out, the end, both fighters' positions,
// the animations sent (host) or played (guest), the attacks created (host) or copied (guest) and
// the hit points sent (host) or received (guest), in order. The guest also measures, at each of
// its three walks, the input-to-movement time: from the first input datagram that carries the
// push until the first positions datagram in which the host has moved it (left out when its
// fighter is then busy with a reaction: the host ignores a busy fighter's input). A link lost in
// battle is reported, and the bot then stays, reporting once a second, until the run ends.
#include <ostream>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Runtime;
}

namespace vantor {

class LanBot : public engine::Component {
 public:
  static constexpr float kStepWait = 60.f;
  // How long the bot stays in the battle scene before it quits.
  static constexpr float kBattleStay = 2.f;
  // The host's pause between attacks in the first battle.
  static constexpr float kAttackPause = 2.f;

  struct Options {
    bool host = false;
    std::string room;
    std::string password;
    std::string character = "Sora";
    bool battles = false;
    std::string direct;  // the host's last address number, for the direct-address screen
  };

  // Adds the bot on an object of its own that outlives scene changes.
  static LanBot* Start(engine::Runtime& runtime, Options options, std::ostream* out);

  bool failed() const { return failed_; }

  void OnFirstFrame() override;

 private:
  engine::Routine Play();
  engine::Routine JoinDirect();
  engine::Routine PlayBattle(int battle);
  engine::Routine StayAfterLoss();
  // Reports what changed in the battle since the last frame (points, shields); false once this
  // phone has left the battle scene.
  bool WatchBattle();
  void Report(const std::string& line);
  void Fail(const std::string& step);
  void ListenForOffset();
  // The input-to-movement measure of the guest: armed before a push from rest, read each frame
  // and at each positions datagram.
  void ArmLatency();
  void WatchLatency();
  void OnPositions(const engine::Vector3& guest);

  Options options_;
  std::ostream* out_ = nullptr;
  bool failed_ = false;
  bool offsetListening_ = false;
  int battles_ = 0;
  int points_[2] = {0, 0};
  bool shields_[2] = {false, false};
  bool lost_ = false;
  bool goSaid_ = false;
  bool positionsListening_ = false;
  bool latencyArmed_ = false;
  float latencyArmedAt_ = 0;
  float latencyStart_ = -1;
  bool latencyBusy_ = false;
  engine::Vector3 lastGuestPosition_;
  engine::Vector3 latencyRest_;
};

}  // namespace vantor
