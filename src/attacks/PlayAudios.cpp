/*
 * Schedules one waiting routine per audio source on the first frame. `actualAudio` links the loop
 * to the routines: PlayLater takes its index from it before waiting, so the increment has to
 * follow the start.
 */
#include "attacks/PlayAudios.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void PlayAudios::OnFirstFrame() {
  listNumber = static_cast<int>(audios.size());
  if (startTimes.size() < audios.size())
    engine::Log::Warning("PlayAudios on '" + object().name + "': " + std::to_string(audios.size()) +
                         " sources but " + std::to_string(startTimes.size()) + " start times");
  // An unset source still uses up an index, which keeps later sources paired with their own times.
  for (const auto& source : audios) {
    StartRoutine(PlayLater(source));
    ++actualAudio;
  }
}

engine::Routine PlayAudios::PlayLater(engine::Ref<engine::AudioSource> source) {
  const size_t index = static_cast<size_t>(actualAudio);
  // With 3 sources and 2 times, index 2 ends here unplayed.
  if (index >= startTimes.size()) co_return;
  // Catches infinities as well as NaN, before either reaches the wait.
  if (!std::isfinite(startTimes[index])) {
    engine::Log::Warning("PlayAudios on '" + object().name + "': start time " + std::to_string(index) +
                         " is not a number");
    co_return;
  }
  co_await engine::WaitSeconds(startTimes[index]);
  if (source) source->Play();
}

ENGINE_REFLECT(PlayAudios) {
  Field("audios", &PlayAudios::audios);
  Field("startTimes", &PlayAudios::startTimes);
  Field("listNumber", &PlayAudios::listNumber);
  Field("actualAudio", &PlayAudios::actualAudio);
}

}  // namespace vantor
