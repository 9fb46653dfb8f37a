/*
 * Moves a tournament marker from spot to spot and reports its progress. SetPosition and
 * NextCheckpoint choose a spot, register the marker on it and set the target that OnPhysicsStep
 * glides towards. SetOpponent reads those registrations back through the linked spot, so both
 * markers must have registered before it can find the other. Progress and defeat go to the
 * tournament state when one exists.
 */
#include "core/PlayerCheckpointsProgress.h"

#include <algorithm>
#include <cmath>

#include "core/TournamentController.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Image.h"

namespace vantor {

void PlayerCheckpointsProgress::OnCreated() {
  // Until a spot is chosen the marker stays where the scene put it.
  nextCheckpoint = transform().position();
}

// Guards the indexing in both callers. With five spots, an index of 7 becomes 4 and -1 becomes 0.
bool PlayerCheckpointsProgress::ClampCheckpoint() {
  if (checkpoints.empty()) {
    engine::Log::Warning("Marker " + name() + ": no spots");
    return false;
  }
  const int last = static_cast<int>(checkpoints.size()) - 1;
  if (checkpoint < 0 || checkpoint > last) {
    engine::Log::Warning("Marker " + name() + ": spot " + std::to_string(checkpoint) + " is outside 0.." +
                         std::to_string(last));
    checkpoint = std::clamp(checkpoint, 0, last);
  }
  return true;
}

void PlayerCheckpointsProgress::SetPosition() {
  if (!ClampCheckpoint()) return;
  BattleCheckpoint* spot = checkpoints[static_cast<size_t>(checkpoint)].get();
  if (!spot) {
    engine::Log::Warning("Marker " + name() + ": spot " + std::to_string(checkpoint) + " is missing");
    return;
  }
  transform().SetPosition(spot->transform().position());
  // The target moves along with the marker; otherwise the next physics step would pull it back
  // towards the old one.
  nextCheckpoint = spot->transform().position();
  currentCheckpoint = spot;
  spot->player = this;
}

void PlayerCheckpointsProgress::NextCheckpoint() {
  if (!ClampCheckpoint()) return;
  // Computed after the clamp, so the index is not negative and the cast to size_t cannot wrap.
  const size_t next = static_cast<size_t>(checkpoint) + 1;
  if (next >= checkpoints.size()) {
    engine::Log::Info("Marker " + name() + ": already on its last spot");
    return;
  }
  BattleCheckpoint* spot = checkpoints[next].get();
  // Checked before any field changes, so a missing spot leaves index, target and registration as
  // they were.
  if (!spot) {
    engine::Log::Warning("Marker " + name() + ": spot " + std::to_string(next) + " is missing");
    return;
  }
  checkpoint = static_cast<int32_t>(next);
  nextCheckpoint = spot->transform().position();
  spot->player = this;
  currentCheckpoint = spot;
  // Records the index already advanced above; without a tournament state the marker still moves.
  if (TournamentController* state = TournamentController::i.get()) state->SetCheckpoint(player, checkpoint);
}

void PlayerCheckpointsProgress::Lose() {
  loser = true;
  for (engine::Transform* child : transform().children()) {
    if (auto* image = child->object().GetComponentInChildren<engine::ui::Image>(true)) {
      image->color = kLoserColor;
      // Stops after the first child with an image, leaving pictures under later children untinted.
      break;
    }
  }
  if (TournamentController* state = TournamentController::i.get()) state->SetLoser(player);
}

void PlayerCheckpointsProgress::SetOpponent() {
  // Cleared first, so each early return below leaves no opponent from a previous round.
  opponent = nullptr;
  BattleCheckpoint* spot = currentCheckpoint.get();
  if (!spot || !spot->cpointOpponent) return;
  PlayerCheckpointsProgress* other = spot->cpointOpponent->player.get();
  if (other && other != this) opponent = other;
}

void PlayerCheckpointsProgress::OnPhysicsStep() {
  // A share above 1 would overshoot the target and a negative one would move away; a NaN or
  // infinite speed becomes 0 and holds the marker still.
  const float share = std::isfinite(moveSpeed) ? std::clamp(moveSpeed, 0.f, 1.f) : 0.f;
  const engine::Vector3 position = transform().position();
  // Example: with a share of 0.01 and 100 units to go, this step covers 1 and the next 0.99, so
  // the marker slows as it nears the spot.
  transform().SetPosition(position + (nextCheckpoint - position) * share);
}

ENGINE_REFLECT(PlayerCheckpointsProgress) {
  Field("checkpoints", &PlayerCheckpointsProgress::checkpoints);
  Field("checkpoint", &PlayerCheckpointsProgress::checkpoint);
  Field("moveSpeed", &PlayerCheckpointsProgress::moveSpeed);
  Field("player", &PlayerCheckpointsProgress::player);
  Field("playerName", &PlayerCheckpointsProgress::playerName);
  Field("loser", &PlayerCheckpointsProgress::loser);
  Method("SetPosition", &PlayerCheckpointsProgress::SetPosition);
  Method("NextCheckpoint", &PlayerCheckpointsProgress::NextCheckpoint);
  Method("Lose", &PlayerCheckpointsProgress::Lose);
  Method("SetOpponent", &PlayerCheckpointsProgress::SetOpponent);
}

}  // namespace vantor
