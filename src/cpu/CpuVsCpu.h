#pragma once
// A battle in which the computer plays both sides: a developer switch of the `vantor` program.
//
// OpenBattle opens the battle scene in single-player mode on a booted runtime and adds this
// component to it. Once the battle controller has created the fighters, the player's fighter gets
// its own CPU: its AI is told to fight the opponent's fighter (before the AI's first frame) and
// enabled, and at "GO!" it is switched on, as the battle's CPU toggle does for the opponent. The
// player's own drivers stay off for the whole battle: the touch and keyboard locomotion of the
// fighter, the on-screen controls with the game pad, and the special button.
//
// The battle runs by its own rules to its end (final fall, draw, or the clock's time-out), and the
// component reports through a CpuBattleReport: "GO!", every fall, every raised element shield,
// what the prisons do (closing, catching, opening, bursting), each side's attack count, the end
// and the reward. Once the results have paid the reward the app is asked to quit; with a cloud
// account signed in, only once the reward's cloud save has had its answer (at most kSaveWait real
// seconds later), so that the crystals reach the cloud record before the process ends. If no results
// panel follows the end within kResultsWait seconds, the end is reported without a reward and the
// app quits as well; a battle whose fighters do not appear within kSetUpWait seconds is reported
// as failed.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/CpuBattleReport.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
}

namespace vantor {

class AI;
class DesktopInputs;
class MobileInputs;

class CpuVsCpu : public engine::Component {
 public:
  static constexpr double kSetUpWait = 10.0;
  static constexpr double kResultsWait = 10.0;
  static constexpr double kSaveWait = 10.0;

  // Opens the battle scene in single-player mode and adds the component, which prints to `out`
  // (none: the lines are only kept). Null when the scene does not load.
  static CpuVsCpu* OpenBattle(engine::Runtime& runtime, std::ostream* out);

  void SetOutput(std::ostream* out) { report_.SetOutput(out); }
  const CpuBattleReport& report() const { return report_; }
  // The end and the reward (or the failure) are reported.
  bool finished() const { return finished_; }
  // The battle could not be played (see the report's last line).
  bool failed() const { return failed_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool TrySetUp();
  void ListenForGo();
  void ListenForResults();
  void OnGo();
  void OnFall(engine::Object& fighter);
  void ListenForPowers();
  void ListenForCatches();
  // The battle event of a prison's catch (the caught fighter's layer).
  void OnPrisonTrap(int layer);
  void OnDecided(engine::Object* winner);
  void OnResults();
  void ReportEnd();
  void KeepPlayerDriversOff();
  void Fail(const std::string& reason);
  void Finish();
  // Quits once no cloud save is under way, or kSaveWait real seconds after the finish.
  void QuitOnceSaved();
  double Now() const;
  bool IsHost(const engine::Object* fighter) const;

  CpuBattleReport report_;
  engine::Ref<engine::Object> host_;
  engine::Ref<engine::Object> guest_;
  engine::Ref<AI> hostAI_;
  engine::Ref<MobileInputs> hostTouch_;  // the player's fighter's own drivers, kept off
  engine::Ref<DesktopInputs> hostKeyboard_;
  engine::Ref<engine::Object> controls_;  // the on-screen controls and game-pad layout
  bool fightersReady_ = false;
  bool goListening_ = false;
  bool resultsListening_ = false;
  bool prisonListening_ = false;
  bool go_ = false;
  int hostAttacks_ = 0;
  int guestAttacks_ = 0;
  int hostLanded_ = 0;  // hits the host's fighter landed on the guest's
  int guestLanded_ = 0;
  bool decided_ = false;
  bool finished_ = false;
  bool failed_ = false;
  bool quitAsked_ = false;
  std::chrono::steady_clock::time_point finishedAt_;
  double startedAt_ = 0.0;
  double goAt_ = 0.0;
  double decidedAt_ = 0.0;
  std::optional<std::string> winner_;
};

}  // namespace vantor
