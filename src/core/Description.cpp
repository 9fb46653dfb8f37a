/*
 * Checks the words of a fighter's or attack's data card against fixed lists, and reads a card
 * straight from a template's JSON. OnCreated calls Problems, which gathers the mismatches into one
 * string, and logs that string as a single warning; no value is changed or refused.
 */
#include "core/Description.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// Matching is exact, letter case included: "Fire" is an element, "fire" is not. Unlike effect and
// category, an empty element counts as unknown.
bool Description::IsElement(std::string_view word) { return OneOf(kElements, word); }
bool Description::IsEffect(std::string_view word) { return word.empty() || OneOf(kEffects, word); }
bool Description::IsCategory(std::string_view word) { return word.empty() || OneOf(kCategories, word); }

std::string Description::Problems() const {
  std::string out;
  // Joins the problems with "; ": Type "Foo" with moveset 2 gives "unknown Type 'Foo'; moveset 2
  // is neither 0 nor 1".
  auto add = [&out](const std::string& line) {
    if (!out.empty()) out += "; ";
    out += line;
  };
  if (!OneOf(kTypes, Type)) add("unknown Type '" + Type + "'");
  if (!IsElement(element)) add("unknown element '" + element + "'");
  if (!IsEffect(effect)) add("unknown effect '" + effect + "'");
  if (!IsCategory(category)) add("unknown category '" + category + "'");
  if (moveset != 0 && moveset != 1) add("moveset " + std::to_string(moveset) + " is neither 0 nor 1");
  return out;
}

void Description::OnCreated() {
  std::string problems = Problems();
  if (!problems.empty()) engine::Log::Warning("Description of '" + object().name + "': " + problems);
}

std::optional<nlohmann::json> Description::TemplateCard(const engine::Template& t) {
  const nlohmann::json& root = t.root();
  auto components = root.find("components");
  // find also gives end() when the root is not a JSON object, so such a template has no card.
  if (components == root.end() || !components->is_array()) return std::nullopt;
  for (const auto& c : *components) {
    // The first Description in the list decides; entries after it are not looked at.
    if (!c.is_object() || c.value("type", std::string()) != "Description") continue;
    auto fields = c.find("fields");
    return fields != c.end() && fields->is_object() ? *fields : nlohmann::json::object();
  }
  return std::nullopt;
}

ENGINE_REFLECT(Description) {
  Field("Type", &Description::Type);
  Field("element", &Description::element);
  Field("Damage", &Description::Damage);
  Field("Defense", &Description::Defense);
  Field("ReleaseBy", &Description::ReleaseBy);
  Field("effect", &Description::effect);
  Field("evade", &Description::evade);
  Field("evadeNear", &Description::evadeNear);
  Field("evadeClose", &Description::evadeClose);
  Field("speed", &Description::speed);
  Field("category", &Description::category);
  Field("moveset", &Description::moveset);
}

}  // namespace vantor
