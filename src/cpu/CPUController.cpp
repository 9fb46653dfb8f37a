/*
 * Builds the list of fighters on the first frame, checks the stored choice against it, and then
 * moves through it with the arrows. The stored setting, not `actualCharacter`, is what the arrows
 * start from: each press looks up its position again, steps by one and passes the new name to
 * ChangeCharacter, which shows and stores it.
 */
#include "cpu/CPUController.h"

#include <algorithm>

#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

std::string CPUController::ShownName(const std::string& name) {
  if (name == "Amon") return "Blaze";
  if (name == "Sora") return "Siro";
  return name;
}

void CPUController::OnFirstFrame() {
  characters.clear();
  if (CharactersManager::i && !CharactersManager::i->playableCharacters.empty()) {
    characters = CharactersManager::i->playableCharacters;
  } else {
    // The roster service of the scene has not filled its list yet: its list is the fixed roster.
    for (std::string_view name : CharactersManager::kRoster) characters.emplace_back(name);
  }
  if (!BattleSettings::HasCharacterCPU()) {
    ChangeCharacter(BattleSettings::kDefaultCharacterCPU);
  } else {
    std::string stored = engine::Settings::GetString(BattleSettings::kCharacterCPU, BattleSettings::kDefaultCharacterCPU);
    if (std::find(characters.begin(), characters.end(), stored) == characters.end()) {
      engine::Log::Warning("CPUController: stored CharacterCPU \"" + stored + "\" is not a playable fighter; using " +
                           BattleSettings::kDefaultCharacterCPU);
      stored = BattleSettings::kDefaultCharacterCPU;
    }
    ChangeCharacter(stored);
  }
  // A name missing from the list gives -1, which becomes 0 so the index does not start negative.
  actualCharacter = std::max(0, StoredPosition());
}

int CPUController::StoredPosition() const {
  const std::string stored = engine::Settings::GetString(BattleSettings::kCharacterCPU, BattleSettings::kDefaultCharacterCPU);
  auto it = std::find(characters.begin(), characters.end(), stored);
  return it == characters.end() ? -1 : static_cast<int>(it - characters.begin());
}

void CPUController::ChangeCharacter(std::string name) {
  // Only the text gets the display name. The setting keeps the roster name, because StoredPosition
  // compares it with the list.
  if (nameText) nameText->SetText(ShownName(name));
  BattleSettings::SetCharacterCPU(name);
}

void CPUController::nextCharacter() {
  const int position = StoredPosition();
  // With three fighters, position 2 stops here. A stored name that is not listed has position -1,
  // so the next entry is the first one, 0.
  if (characters.empty() || position + 1 >= static_cast<int>(characters.size())) return;
  actualCharacter = position + 1;
  ChangeCharacter(characters[static_cast<size_t>(actualCharacter)]);
}

void CPUController::previousCharacter() {
  const int position = StoredPosition();
  // Covers both the first entry (0) and an unlisted name (-1); neither has an entry before it.
  if (position <= 0) return;
  actualCharacter = position - 1;
  ChangeCharacter(characters[static_cast<size_t>(actualCharacter)]);
}

ENGINE_REFLECT(CPUController) {
  Field("actualCharacter", &CPUController::actualCharacter);
  Field("nameText", &CPUController::nameText);
  Method("nextCharacter", &CPUController::nextCharacter);
  Method("previousCharacter", &CPUController::previousCharacter);
  Method("ChangeCharacter", &CPUController::ChangeCharacter);
}

}  // namespace vantor
