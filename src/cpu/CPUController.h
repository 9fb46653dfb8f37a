#pragma once
// The picker of the computer's fighter on the character selection screen. It offers the roster's
// playable list in order, without wrapping round, shows the chosen fighter's name ("Amon" as
// "Blaze", "Sora" as "Siro") and stores the choice in the setting "CharacterCPU", which the
// battle controller reads to create the computer's fighter. A missing setting shows and stores
// "Amon"; a stored name that is not on the list is logged and replaced by "Amon" as well, the
// fighter the battle would create for it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class CPUController : public engine::Component {
 public:

  std::vector<std::string> characters;
  int actualCharacter = 0;
  engine::Ref<engine::ui::Text> nameText;

  // Bound to the picker's arrows: the next or previous entry of the list, if there is one.
  void nextCharacter();
  void previousCharacter();
  // Shows `name` and stores it as the computer's fighter.
  void ChangeCharacter(std::string name);

  // The name the picker shows for a roster name.
  static std::string ShownName(const std::string& name);

  void OnFirstFrame() override;

 private:
  // Position of the stored choice in `characters`, -1 when it is not there.
  int StoredPosition() const;
};

}  // namespace vantor
