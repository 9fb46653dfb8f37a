#pragma once
// The roster: the twelve fighters in their fixed order plus the random marker "?", the entries
// offered for choice, and RemoveRandom, which turns a choice of "?" into a concrete fighter other
// than the one it returned last. A roster name is also the name of the fighter's template
// ("VantorPrefabs/" + name) and the start of its object name (name + "(Clone)").
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class CharactersManager : public engine::Component {
 public:
  static engine::InstanceHandle<CharactersManager> i;

  static constexpr std::string_view kRandom = "?";
  // The roster in list order; the last entry is the random marker.
  static constexpr std::array<std::string_view, 13> kRoster = {
      "Sora", "Vinea", "Diana", "Amon", "Aura", "Eliot", "Ren", "Rina", "Dante", "Agata", "Raven", "Maya", "?"};
  // The fighters offered in LAN play, in the order the LAN screens list them.
  static constexpr std::array<std::string_view, 8> kLanCharacters = {
      "Sora", "Aura", "Vinea", "Eliot", "Diana", "Ren", "Rina", "Amon"};

  // Filled in code on the first frame (not content fields, so that they are never filled twice).
  std::vector<std::string> characters;
  std::vector<std::string> playableCharacters;
  std::string lastCharacter;

  // Appends the thirteen roster entries, in order, to `characters`.
  void SetCharacters();
  // `playableCharacters` := a new copy of `characters`.
  void SetPlayableCharacters();
  // "?" becomes a uniformly drawn playable fighter other than "?" and the last one returned;
  // any other name is returned unchanged. Either way the result becomes `lastCharacter`.
  std::string RemoveRandom(std::string character);
  // "?" becomes a fighter other than `avoid` (the other side's): through the roster service when
  // one has registered (RemoveRandom), else drawn straight from the roster; any other name is
  // returned unchanged.
  static std::string ResolveRandom(const std::string& entry, const std::string& avoid);

  // The name the selection screens show: "Blaze" for Amon, "Siro" for Sora, "Random" for "?",
  // the roster name for the others (and any unknown name as it is).
  static std::string DisplayName(std::string_view character);
  // The unlock flag of the player record ("aura", ...), for the eight fighters that have one.
  static std::optional<std::string> RecordFlag(std::string_view character);
  static bool OfferedInLan(std::string_view character);
  static bool IsRosterName(std::string_view character);

  void OnFirstFrame() override;
};

}  // namespace vantor
