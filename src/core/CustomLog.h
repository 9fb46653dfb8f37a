#pragma once
// An on-screen log for testing on a device: messages appended to a rich text, each followed by
// two line breaks. The first instance registers in `i` on its first frame; a later one destroys
// its own object. Holding E adds "TEST" every frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class CustomLog : public engine::Component {
 public:
  static engine::InstanceHandle<CustomLog> i;

  engine::Ref<engine::ui::Text> content;

  void AddMessage(std::string message);
  void Clear();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
