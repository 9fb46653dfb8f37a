/*
 * Writes a row's name and its three counts, turned into decimal text, into the bound labels. A
 * label left unbound is skipped while the others are still filled, and reflection lists the label
 * fields by name.
 */
#include "frontend/Login/ScoreElement.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"

namespace vantor {

void ScoreElement::NewScoreElement(std::string _username, int _kills, int _deaths, int _xp) {
  if (usernameText) usernameText->text = std::move(_username);
  if (killsText) killsText->text = std::to_string(_kills);
  if (deathsText) deathsText->text = std::to_string(_deaths);
  if (xpText) xpText->text = std::to_string(_xp);
}

ENGINE_REFLECT(ScoreElement) {
  Field("usernameText", &ScoreElement::usernameText);
  Field("killsText", &ScoreElement::killsText);
  Field("deathsText", &ScoreElement::deathsText);
  Field("xpText", &ScoreElement::xpText);
}

}  // namespace vantor
