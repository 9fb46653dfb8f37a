#pragma once
// Plays each of `audios` once, `startTimes[k]` seconds after the first frame for source k (the two
// arrays go together, entry by entry). A source without a start time is logged and not played.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class PlayAudios : public engine::Component {
 public:
  std::vector<engine::Ref<engine::AudioSource>> audios;
  std::vector<float> startTimes;
  int listNumber = 0;   // the number of sources, recorded on the first frame
  int actualAudio = 0;  // the next source to schedule

  void OnFirstFrame() override;

 private:
  engine::Routine PlayLater(engine::Ref<engine::AudioSource> source);
};

}  // namespace vantor
