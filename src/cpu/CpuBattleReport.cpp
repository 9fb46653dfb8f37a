/*
 * Turns the events of a battle into text lines. Each event method builds its sentence from the
 * static formatting helpers and hands it to Write, which adds the prefix, prints the line if there
 * is a stream, and keeps it. Lines stay in the order of the calls; nothing here checks that the
 * events arrive in a sensible order.
 */
#include "cpu/CpuBattleReport.h"

#include <cmath>
#include <cstdio>

namespace vantor {

std::string CpuBattleReport::Fighter(const std::string& objectName, bool hostSide) {
  return objectName + (hostSide ? " (host side)" : " (guest side)");
}

std::string CpuBattleReport::Seconds(double seconds) {
  // The finite test also catches NaN, which the comparison with 0 alone would let through.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f s", seconds);
  return buffer;
}

std::string CpuBattleReport::Clock(int seconds) {
  if (seconds < 0) seconds = 0;
  char buffer[32];
  // 258 seconds give 258 / 60 = 4 and 258 % 60 = 18, so "4:18"; the padding turns 5 seconds into
  // "0:05".
  std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
  return buffer;
}

std::string CpuBattleReport::Points(int hostPoints, int guestPoints) {
  return "points host " + std::to_string(hostPoints) + " guest " + std::to_string(guestPoints);
}

void CpuBattleReport::Write(std::string line) {
  line.insert(0, kPrefix);
  // The line reaches the stream at once, so a run that is cut short still shows what happened.
  if (out_) *out_ << line << std::endl;
  // Moving the string has to come last, since its content can no longer be relied on afterwards.
  lines_.push_back(std::move(line));
}

void CpuBattleReport::Go(const std::string& host, const std::string& guest) {
  Write("GO! " + host + " against " + guest);
}

// `seconds` is the battle time and `clockSeconds` the value of the shown clock; they are separate
// inputs and are not checked against each other.
void CpuBattleReport::Fall(const std::string& fighter, double seconds, int clockSeconds, int hostPoints,
                           int guestPoints) {
  Write("fall " + fighter + " at " + Seconds(seconds) + ", clock " + Clock(clockSeconds) + ", " +
        Points(hostPoints, guestPoints));
}

void CpuBattleReport::Shield(const std::string& fighter, double seconds) {
  Write("shield " + fighter + " raised at " + Seconds(seconds));
}

void CpuBattleReport::Prison(const std::string& prison, const std::string& what, double seconds) {
  Write("prison " + prison + " " + what + " at " + Seconds(seconds));
}

void CpuBattleReport::Caught(const std::string& fighter, double seconds) {
  Write("prison catches " + fighter + " at " + Seconds(seconds));
}

void CpuBattleReport::Attacks(const Side& host, const Side& guest) {
  // One side reads like "Sora(Clone) (host side) Water 12 (5 landed)" for 12 attacks and 5 hits.
  auto side = [](const Side& s) {
    return s.fighter + " " + s.element + " " + std::to_string(s.attacks) + " (" + std::to_string(s.landed) + " landed)";
  };
  Write("attacks " + side(host) + ", " + side(guest));
}

void CpuBattleReport::End(const std::optional<std::string>& winner, int hostPoints, int guestPoints,
                          double seconds) {
  // The explicit std::string gives both branches of the choice the same type.
  Write("end " + (winner ? "winner " + *winner : std::string("draw")) + ", " + Points(hostPoints, guestPoints) +
        ", at " + Seconds(seconds));
}

void CpuBattleReport::EndUnpaid() { Write("reward none (no results panel)"); }

void CpuBattleReport::Reward(int crystals, const std::string& rank, int wallet) {
  Write("reward " + std::to_string(crystals) + " crystals, rank " + rank + ", wallet " + std::to_string(wallet));
}

void CpuBattleReport::Failure(const std::string& reason) { Write("no battle: " + reason); }

}  // namespace vantor
