/*
 * Decides the order of fighters for the board and binds it to the slots. Init drives it: a saved
 * order is taken over as it is, otherwise the list is filled, shuffled, headed by the player's
 * fighter and saved, in that sequence. SetIcons then pairs characters with players by index in
 * both cases.
 */
#include "frontend/CharactersTournament.h"

#include <algorithm>
#include <utility>

#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "core/PlayerCheckpointsProgress.h"
#include "core/TournamentController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

engine::InstanceHandle<CharactersTournament> CharactersTournament::i;

std::vector<std::string> CharactersTournament::Fighters() {
  std::vector<std::string> out;
  // The roster also holds the random entry, which stands for a choice and cannot take a slot.
  for (std::string_view name : CharactersManager::kRoster)
    if (name != CharactersManager::kRandom) out.emplace_back(name);
  return out;
}

void CharactersTournament::OnCreated() {
  if (!i.Claim(this)) return;
}

void CharactersTournament::OnDestroyed() {
  i.Release(this);
}

void CharactersTournament::Init() {
  TournamentController* state = TournamentController::i.get();
  // More than one name marks a saved order. Without a tournament state nothing is kept, so each
  // Init draws afresh.
  if (state && state->characters.size() > 1) {
    characters = state->characters;
  } else {
    SetCharacters();
    Suffle();
    SetPlayer();
    SaveCharacters();
  }
  SetIcons();
}

void CharactersTournament::SetCharacters() {
  characters.clear();
  for (std::string& name : Fighters()) characters.push_back(std::move(name));
}

void CharactersTournament::Suffle() {
  const int n = static_cast<int>(characters.size());
  for (int k = 0; k < n; ++k) {
    // Fisher-Yates shuffle: place k swaps with one of k..n-1, itself included. Drawing from the
    // whole list each time would favour some orders.
    const int j = engine::Random::Range(k, n);
    std::swap(characters[static_cast<size_t>(k)], characters[static_cast<size_t>(j)]);
  }
}

// Has to follow the shuffle, which would otherwise move the player away from slot 0. Erasing the
// name before inserting it keeps the others in their shuffled order and the fighter from appearing
// twice.
void CharactersTournament::SetPlayer() {
  std::string stored = engine::Settings::GetString(BattleSettings::kCharacter, std::string(CharactersManager::kRandom));
  const std::vector<std::string> fighters = Fighters();
  // Tested before the draw, so an unknown name takes the same path as "?" below.
  if (stored != CharactersManager::kRandom && std::find(fighters.begin(), fighters.end(), stored) == fighters.end()) {
    engine::Log::Warning("Tournament roster: stored Character '" + stored + "' is no fighter; drawing one");
    stored = std::string(CharactersManager::kRandom);
  }
  std::string name = stored;
  if (CharactersManager::i) {
    name = CharactersManager::i->RemoveRandom(stored);
  } else if (stored == CharactersManager::kRandom) {
    name = fighters[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fighters.size())))];
  }
  BattleSettings::SetCharacter(name);
  if (auto it = std::find(characters.begin(), characters.end(), name); it != characters.end()) characters.erase(it);
  characters.insert(characters.begin(), name);
}

void CharactersTournament::SaveCharacters() {
  if (TournamentController::i) TournamentController::i->characters = characters;
}

void CharactersTournament::SetIcons() {
  // Slots or fighters beyond the shorter list are left alone.
  const size_t count = std::min(players.size(), characters.size());
  for (size_t k = 0; k < count; ++k) {
    PlayerCheckpointsProgress* slot = players[k].get();
    if (!slot) continue;
    const std::string& name = characters[k];
    engine::Object* icon = nullptr;
    // Other objects may carry the same tag; the first one with an Image is the icon.
    for (engine::Object* tagged : runtime().FindObjectsWithTag(name))
      if (tagged->GetComponent<engine::ui::Image>()) {
        icon = tagged;
        break;
      }
    if (icon) {
      for (auto* image : icon->GetComponents<engine::ui::Image>()) image->SetEnabled(true);
      for (auto* label : icon->GetComponents<engine::ui::Text>()) label->SetEnabled(true);
      icon->transform().SetParent(&slot->transform(), true);
    } else {
      engine::Log::Warning("Tournament roster: no icon tagged '" + name + "'");
    }
    // Set even when no icon was found, so the slot still knows its fighter.
    slot->playerName = name;
  }
}

ENGINE_REFLECT(CharactersTournament) {
  Field("characters", &CharactersTournament::characters);
  Field("players", &CharactersTournament::players);
  Method("Init", &CharactersTournament::Init);
}

}  // namespace vantor
