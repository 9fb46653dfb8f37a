#pragma once
// The lines a CPU-against-CPU battle prints, one per event, each starting with "cpu-vs-cpu: ".
// Times are seconds of battle since "GO!" (two decimals) and the clock is the battle clock as
// shown ("m:ss"); points are the host side's and the guest side's falls of the other side.
//   cpu-vs-cpu: GO! Sora(Clone) (host side) against Amon(Clone) (guest side)
//   cpu-vs-cpu: fall Amon(Clone) (guest side) at 42.35 s, clock 4:18, points host 1 guest 0
//   cpu-vs-cpu: shield Sora(Clone) (host side) raised at 12.40 s
//   cpu-vs-cpu: prison EarthPrison(Clone) (guest side) closes at 20.10 s
//   cpu-vs-cpu: prison catches Sora(Clone) (host side) at 20.02 s
//   cpu-vs-cpu: prison EarthPrison(Clone) (guest side) bursts at 22.75 s
//   cpu-vs-cpu: end winner Sora(Clone) (host side), points host 3 guest 1, at 97.20 s
//   cpu-vs-cpu: end draw, points host 0 guest 0, at 304.00 s
//   cpu-vs-cpu: reward 5 crystals, rank C, wallet 5
// Nothing in a line depends on the wall clock, so a seeded battle prints the same lines each run.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantor {

class CpuBattleReport {
 public:
  static constexpr const char* kPrefix = "cpu-vs-cpu: ";

  // Without a stream the lines are only kept.
  explicit CpuBattleReport(std::ostream* out = nullptr) : out_(out) {}
  void SetOutput(std::ostream* out) { out_ = out; }

  // `host` and `guest` name the fighters with their side, as Fighter() makes them.
  void Go(const std::string& host, const std::string& guest);
  void Fall(const std::string& fighter, double seconds, int clockSeconds, int hostPoints, int guestPoints);
  // A fighter raised its element shield.
  void Shield(const std::string& fighter, double seconds);
  // A prison `closes`, `opens` or `bursts`; `what` is the verb.
  void Prison(const std::string& prison, const std::string& what, double seconds);
  // A prison caught `fighter`.
  void Caught(const std::string& fighter, double seconds);
  // What each side did in the battle, with the fighters' elements: the attacks it created and
  // the hits it landed on the other fighter.
  struct Side {
    std::string fighter;
    std::string element;
    int attacks = 0;
    int landed = 0;
  };
  void Attacks(const Side& host, const Side& guest);
  // No winner: a draw.
  void End(const std::optional<std::string>& winner, int hostPoints, int guestPoints, double seconds);
  // The battle ended without a results panel: nothing was paid.
  void EndUnpaid();
  void Reward(int crystals, const std::string& rank, int wallet);
  // A line that explains why the battle could not be played.
  void Failure(const std::string& reason);

  const std::vector<std::string>& lines() const { return lines_; }

  // "Sora(Clone) (host side)".
  static std::string Fighter(const std::string& objectName, bool hostSide);
  // "42.35 s" (negative and non-finite times read as 0).
  static std::string Seconds(double seconds);
  // "4:18" (negative reads as 0:00).
  static std::string Clock(int seconds);

 private:
  void Write(std::string line);
  static std::string Points(int hostPoints, int guestPoints);

  std::ostream* out_;
  std::vector<std::string> lines_;
};

}  // namespace vantor
