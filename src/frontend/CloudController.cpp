#include "frontend/CloudController.h"

#include <charconv>
#include <cmath>

#include "core/SystemManager.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

engine::InstanceHandle<CloudController> CloudController::i;

namespace {
engine::Routine Finished() { co_return; }

std::optional<double> DecimalNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}
}  // namespace

std::optional<bool> IsNewerVersion(std::string_view publishedJson, std::string_view own) {
  const auto published = DecimalNumber(publishedJson);
  const auto mine = DecimalNumber(own);
  if (!published || !mine) return std::nullopt;
  return *published > *mine;
}

void CloudController::OnCreated() {
  if (!i.Claim(this)) return;
  // The cloud's answers reach the game when its client is pumped at the start of each frame.
  runtime().GetSystem<services::cloud::CloudPump>();
}

engine::Routine CloudController::GetLastVersion() {
  startedRoutines.push_back("GetLastVersion");
  return CheckLastVersion();
}

engine::Routine CloudController::CheckLastVersion() {
  services::cloud::CloudClient* cloud = services::cloud::Installed();
  if (!cloud) co_return;
  const auto read = cloud->GetValue("lastVersion");
  co_await engine::WaitForTask(read);
  if (read->IsFaulted() || !read->result().exists) co_return;
  const auto newer = IsNewerVersion(read->result().json, engine::Application::version());
  if (!newer) {
    engine::Log::Warning("Version check: the published version " + read->result().json.substr(0, 32) +
                         " is not a number");
    co_return;
  }
  if (SystemManager::i) SystemManager::i->newUpdate = *newer;
}

// The name is recorded when the routine is created, so a caller that starts it on its own
// component is seen even if that component goes away before the routine runs.
engine::Routine CloudController::Record(std::string name) {
  startedRoutines.push_back(std::move(name));
  return Finished();
}

engine::Routine CloudController::UpdatePlayingMode() { return Record("UpdatePlayingMode"); }
engine::Routine CloudController::SaveCrystals() { return Record("SaveCrystals"); }
engine::Routine CloudController::SaveTrophies() { return Record("SaveTrophies"); }
engine::Routine CloudController::SaveSurvivalRecord() { return Record("SaveSurvivalRecord"); }
engine::Routine CloudController::SaveCharacters() { return Record("SaveCharacters"); }
engine::Routine CloudController::SaveStages() { return Record("SaveStages"); }

ENGINE_REFLECT(CloudController) {
  Method("UpdatePlayingMode", &CloudController::UpdatePlayingMode);
  Method("GetLastVersion", &CloudController::GetLastVersion);
  Method("SaveCrystals", &CloudController::SaveCrystals);
  Method("SaveTrophies", &CloudController::SaveTrophies);
  Method("SaveSurvivalRecord", &CloudController::SaveSurvivalRecord);
  Method("SaveCharacters", &CloudController::SaveCharacters);
  Method("SaveStages", &CloudController::SaveStages);
}

}  // namespace vantor
