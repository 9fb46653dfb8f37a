#pragma once
// A voice object (VantorPrefabs/PlayerVoice: network view, voice recorder, audio source and this
// component), one per talking client, with a copy on every other client of the room. On its first
// frame, on every client that has it, it announces itself to the battle's voice chat manager
// (found through LevelManager); the owner's own object switches voice chat on first.
#include "engine/core/Component.h"

namespace vantor {

class PlayerVoice : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace vantor
