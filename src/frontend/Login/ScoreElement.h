#pragma once
// One scoreboard row of the account scene: a name and three counts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace vantor {

class ScoreElement : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> usernameText;
  engine::Ref<engine::ui::Text> killsText;
  engine::Ref<engine::ui::Text> deathsText;
  engine::Ref<engine::ui::Text> xpText;

  void NewScoreElement(std::string _username, int _kills, int _deaths, int _xp);
};

}  // namespace vantor
