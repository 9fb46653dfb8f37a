/*
 * Keeps the fighters offered for choice and turns the random marker into a concrete name. On the
 * first frame the instance claims the shared handle, fills its list from the fixed roster and then
 * copies that list to the playable one, so the order of the two calls matters. The lookups by name
 * are static and read constant tables; ResolveRandom works with or without a registered instance.
 */
#include "core/CharactersManager.h"

#include <algorithm>
#include <cctype>

#include "core/QVPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CharactersManager> CharactersManager::i;

void CharactersManager::OnFirstFrame() {
  // An instance that fails to claim the handle leaves its lists empty.
  if (!i.Claim(this)) return;
  SetCharacters();
  SetPlayableCharacters();
}

void CharactersManager::SetCharacters() {
  for (std::string_view name : kRoster) characters.emplace_back(name);
}

void CharactersManager::SetPlayableCharacters() { playableCharacters = characters; }

std::string CharactersManager::RemoveRandom(std::string character) {
  if (character == kRandom) {
    auto removeOnce = [](std::vector<std::string>& list, const std::string& name) {
      if (auto it = std::find(list.begin(), list.end(), name); it != list.end()) list.erase(it);
    };
    // Drawn from a copy, so the playable list keeps the marker and the last pick for later calls.
    std::vector<std::string> candidates = playableCharacters;
    removeOnce(candidates, std::string(kRandom));
    removeOnce(candidates, lastCharacter);
    if (candidates.empty()) {
      // Nothing else to draw from (the list is not filled yet, or holds only the last pick): draw
      // from the fixed roster rather than return the marker, which names no fighter.
      engine::Log::Warning("CharactersManager: no playable fighter to draw from; using the roster");
      // Eleven names remain when the last pick is a roster fighter, twelve otherwise, so the draw
      // below has something to index.
      for (std::string_view name : kRoster)
        if (name != kRandom && name != lastCharacter) candidates.emplace_back(name);
    }
    // Relies on Range leaving out its upper bound: 11 candidates must give an index from 0 to 10.
    character = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  }
  // A fighter chosen by name is remembered too, so the next random draw avoids it.
  lastCharacter = character;
  return character;
}

std::string CharactersManager::ResolveRandom(const std::string& entry, const std::string& avoid) {
  // With an instance registered, the exclusion comes from its `lastCharacter` and `avoid` is not
  // read.
  if (i) return i->RemoveRandom(entry);
  if (entry != kRandom) return entry;
  std::vector<std::string> candidates;
  for (std::string_view n : kRoster)
    if (n != kRandom && n != avoid) candidates.emplace_back(n);
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::string CharactersManager::DisplayName(std::string_view character) {
  if (character == "Amon") return "Blaze";
  if (character == "Sora") return "Siro";
  if (character == kRandom) return "Random";
  return std::string(character);
}

std::optional<std::string> CharactersManager::RecordFlag(std::string_view character) {
  for (std::string_view flag : QVPlayerCharacters::kFlagNames) {
    // Equal lengths let the loop below index both strings with the same k.
    if (flag.size() != character.size() || character.empty()) continue;
    // The flag is the roster name in lower case.
    bool same = true;
    for (size_t k = 0; k < flag.size() && same; ++k)
      same = flag[k] == static_cast<char>(std::tolower(static_cast<unsigned char>(character[k])));
    // The roster check is case-sensitive: "aura" equals its flag letter for letter but is no
    // roster name, so it yields nothing.
    if (same && IsRosterName(character)) return std::string(flag);
  }
  return std::nullopt;
}

bool CharactersManager::OfferedInLan(std::string_view character) {
  return std::find(kLanCharacters.begin(), kLanCharacters.end(), character) != kLanCharacters.end();
}

bool CharactersManager::IsRosterName(std::string_view character) {
  return std::find(kRoster.begin(), kRoster.end(), character) != kRoster.end();
}

}  // namespace vantor

namespace vantor {
ENGINE_REFLECT(CharactersManager) {
  Method("SetCharacters", &CharactersManager::SetCharacters);
  Method("SetPlayableCharacters", &CharactersManager::SetPlayableCharacters);
}
}  // namespace vantor
