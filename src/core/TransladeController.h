#pragma once
// Holds the table of UI texts (one language, English). Registers when its object is created, so
// UI texts of the same scene find the table filled on their first frame.
#include <memory>

#include "core/Translation.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class TransladeController : public engine::Component {
 public:
  static engine::InstanceHandle<TransladeController> i;

  Translation translation;

  // Makes a new table with the English texts and makes it the current one.
  void ChangeToEnglish();
  // The English table.
  static Translation English();

  void OnCreated() override;
};

}  // namespace vantor
