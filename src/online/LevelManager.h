#pragma once
// The battle scene's handle to its voice chat manager, for voice objects created at run time.
// `i` is the instance that started last; it is never handed back.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class VoiceChatManager;

class LevelManager : public engine::Component {
 public:
  static engine::InstanceHandle<LevelManager> i;
  engine::Ref<VoiceChatManager> voiceChatManager;

  void OnFirstFrame() override;
};

}  // namespace vantor
