/*
 * Keeps two static counters and mirrors them into two optional texts; RestoreStats and the two
 * Lose methods change a counter first and then call ShowStats. Being static, the counters outlive
 * a destroyed panel. They start at 0, so a loss has no effect until RestoreStats has run.
 */
#include "core/PlayerStats.h"

#include <string>

#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<PlayerStats> PlayerStats::i;

namespace {

// `value` less `loss`, never below 0; a negative loss takes nothing (it is no gain).
int Lose(int value, int loss) { return loss <= 0 ? value : loss >= value ? 0 : value - loss; }

}  // namespace

// Does not call ShowStats, so the texts keep their initial content until the first change.
void PlayerStats::OnFirstFrame() { i.Claim(this); }

void PlayerStats::OnDestroyed() {
  i.Release(this);
}

void PlayerStats::RestoreStats() {
  lifes = kFullStats;
  defense = kFullStats;
  ShowStats();
}

void PlayerStats::LoseLife(int lifesToLose) {
  lifes = Lose(lifes, lifesToLose);
  ShowStats();
}

void PlayerStats::LoseDefense(int defenseToLose) {
  defense = Lose(defense, defenseToLose);
  ShowStats();
}

void PlayerStats::ShowStats() {
  if (lifesText) lifesText->SetText(std::to_string(lifes));
  if (defenseText) defenseText->SetText(std::to_string(defense));
}

ENGINE_REFLECT(PlayerStats) {
  Field("lifesText", &PlayerStats::lifesText);
  Field("defenseText", &PlayerStats::defenseText);
  Method("RestoreStats", &PlayerStats::RestoreStats);
  Method("LoseLife", &PlayerStats::LoseLife);
  Method("LoseDefense", &PlayerStats::LoseDefense);
}

}  // namespace vantor
