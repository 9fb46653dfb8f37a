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
#include <ostream>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
}

namespace vantor {

class LanBot : public engine::Component {
 public:
  static constexpr float kStepWait = 60.f;
  // How long the bot stays in the battle scene before it quits.
  static constexpr float kBattleStay = 2.f;

  struct Options {
    bool host = false;
    std::string room;
    std::string password;
    std::string character = "Sora";
  };

  // Adds the bot on an object of its own that outlives scene changes.
  static LanBot* Start(engine::Runtime& runtime, Options options, std::ostream* out);

  bool failed() const { return failed_; }

  void OnFirstFrame() override;

 private:
  engine::Routine Play();
  void Report(const std::string& line);
  void Fail(const std::string& step);
  void ListenForOffset();

  Options options_;
  std::ostream* out_ = nullptr;
  bool failed_ = false;
  bool offsetListening_ = false;
  int battles_ = 0;
};

}  // namespace vantor
