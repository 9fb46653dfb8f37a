/*
 * Loads the player record at start-up, keeps it and the play time in memory, and writes them back
 * on request. Loading also decides whether this run may write the file at all, and every save made
 * here passes through that check. SaveData writes the local file first and then starts a cloud
 * routine if an account is connected. Scene changes and cloud calls run as routines, so the
 * methods that start them don't wait for their outcome.
 */
#include "core/SystemManager.h"

#include <cmath>
#include <optional>
#include <system_error>

#include "core/LevelChanger.h"
#include "core/PlayerRecordFile.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "frontend/CloudController.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<SystemManager> SystemManager::i;

namespace {
namespace fs = std::filesystem;

constexpr int kMaxAsideNames = 1000;
constexpr size_t kMaxLoggedName = 64;

// A user name from the record file, fit for one log line.
std::string Printable(const std::string& text) {
  std::string out;
  // Control characters become "?" so that a name holding a line break can't split the log entry.
  // The unsigned cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative where
  // char is signed.
  for (char c : text.substr(0, kMaxLoggedName))
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  if (text.size() > kMaxLoggedName) out += "...";
  return out;
}

// Renames `file` to the first free "<file>.unreadable-<n>"; the new path, or nullopt (with
// `error`) when no name is free or the rename fails.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    fs::path aside = file;
    aside += ".unreadable-" + std::to_string(n);
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as a taken name.
    // Skipping taken names matters because a rename can replace an existing file.
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(file, aside, ec);
    if (ec) {
      error = ec.message();
      return std::nullopt;
    }
    return aside;
  }
  error = "no free name to move it to";
  return std::nullopt;
}

// Without a scene manager this gives -1 each time, which NextScene sees as an unchanged scene.
int ActiveScene(engine::Runtime& runtime) {
  auto* scenes = runtime.FindSystem<engine::SceneManager>();
  return scenes ? scenes->activeSceneIndex() : -1;
}

}  // namespace

fs::path SystemManager::RecordFile() { return engine::DataFolder::Path() / "player.save"; }

void SystemManager::OnCreated() {
  // A duplicate must leave before the load, which can rename the record file, and before it starts
  // a second scene change.
  if (!i.Claim(this)) return;
  qvPlayer = LoadPlayerData();
  StartRoutine(NextScene(kBootSeconds));
  mode = GameMode::StartMenu;
  engine::QualitySettings::SetVSyncCount(0);
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  Invoke("CheckForUpdate", kUpdateCheckDelay);
  // Counting continues from the stored total; starting at 0 would make the next SaveData replace
  // that total with this run's seconds alone.
  playedTime = qvPlayer.playedTime;
}

void SystemManager::OnFrame() { playedTime += runtime().time().deltaTime; }

void SystemManager::OnQuit() {
  // The room is left while the connection still exists; a client connected outside a room only
  // disconnects.
  if (mp::Active().InRoom()) OnlineManager::LeaveRoom(true);
  if (mp::Active().IsConnected()) OnlineManager::DisconnectFromService();
}

QVPlayer SystemManager::LoadPlayerData() {
  const fs::path file = RecordFile();
  // The `vantor::` prefix selects the free function; the unqualified name would find this member,
  // which takes no path.
  PlayerRecordLoadResult loaded = vantor::LoadPlayerData(file);
  switch (loaded.status) {
    case PlayerRecordLoadResult::Loaded: {
      std::string line = "Player record loaded from " + file.string();
      if (loaded.player.username && !loaded.player.username->empty())
        line += " (user " + Printable(*loaded.player.username) + ")";
      engine::Log::Info(line);
      return loaded.player;
    }
    case PlayerRecordLoadResult::Missing:
      engine::Log::Info("No player record at " + file.string() + ": starting with a new record");
      return QVPlayer();
    case PlayerRecordLoadResult::Unreadable:
      break;
  }
  std::string error;
  // The old file has to be out of the way before a new record is returned, because the next save
  // writes to the same path.
  if (std::optional<fs::path> aside = MoveAside(file, error)) {
    engine::Log::Warning("Unreadable player record kept aside as " + aside->string() +
                         "; starting with a new record");
  } else {
    // Nothing in this class sets the flag back to true, so a later successful load doesn't allow
    // writing again.
    recordFileWritable_ = false;
    engine::Log::Error("Unreadable player record " + file.string() + " could not be moved aside (" +
                       error + "); starting with a new record that this run will not write to the file");
  }
  return QVPlayer();
}

void SystemManager::SavePlayerData(const QVPlayer& player) {
  if (!recordFileWritable_) {
    engine::Log::Warning("Player record not written: the unreadable record file is still in place");
    return;
  }
  vantor::SavePlayerData(player, RecordFile());
}

void SystemManager::LoadDataFromDevice() { qvPlayer = LoadPlayerData(); }
void SystemManager::SaveDataInDevice() { SavePlayerData(qvPlayer); }

void SystemManager::SaveData(const std::string& part) {
  // Only SaveData copies the running counter; SaveDataInDevice writes whatever play time the
  // record already holds.
  qvPlayer.playedTime = playedTime;
  SavePlayerData(qvPlayer);
  CloudController* cloud = CloudController::i.get();
  if (!cloud || !cloud->IsConnected()) return;
  if (part == "crystals")
    StartRoutine(cloud->SaveCrystals());
  else if (part == "trophies")
    StartRoutine(cloud->SaveTrophies());
  else if (part == "characters")
    StartRoutine(cloud->SaveCharacters());
  else if (part == "stages")
    StartRoutine(cloud->SaveStages());
}

void SystemManager::ChangePlayingMode(int playingMode) {
  // The range is checked before the cast, so a rejected number leaves the mode as it was and
  // publishes nothing.
  if (!IsGameMode(playingMode)) {
    engine::Log::Warning("ChangePlayingMode: " + std::to_string(playingMode) + " is not a game mode");
    return;
  }
  mode = static_cast<GameMode>(playingMode);
  RefreshPlayingMode();
}

void SystemManager::RefreshPlayingMode() {
  CloudController* cloud = CloudController::i.get();
  if (cloud && cloud->IsConnected()) StartRoutine(cloud->UpdatePlayingMode());
}

engine::Routine SystemManager::NextScene(float delay) {
  // NaN, infinite and negative delays all become 0, so a bad value can't hold up the scene change.
  if (!std::isfinite(delay) || delay < 0.f) delay = 0.f;
  // The index is taken before the wait for comparison afterwards. If scene 0 starts a 3 second
  // wait and scene 1 is active when it ends, the routine stops, rather than moving on from a scene
  // it wasn't started for.
  const int startScene = ActiveScene(runtime());
  co_await engine::WaitSeconds(delay);
  const int nowScene = ActiveScene(runtime());
  if (nowScene != startScene) {
    engine::Log::Info("Scene " + std::to_string(nowScene) + " already active: not moving on from scene " +
                      std::to_string(startScene));
    co_return;
  }
  if (LevelChanger* changer = LevelChanger::i.get())
    changer->FadeToNextLevel();
  else
    engine::Log::Error("No scene changer: staying in scene " + std::to_string(nowScene));
}

void SystemManager::CheckForUpdate() {
  if (CloudController* cloud = CloudController::i.get()) StartRoutine(cloud->GetLastVersion());
}

ENGINE_REFLECT(SystemManager) {
  Field("mode", &SystemManager::mode);
  Field("howToPlayShowed", &SystemManager::howToPlayShowed);
  Field("playerType", &SystemManager::playerType);
  Method("SaveData", &SystemManager::SaveData);
  Method("ChangePlayingMode", &SystemManager::ChangePlayingMode);
  Method("RefreshPlayingMode", &SystemManager::RefreshPlayingMode);
  Method("NextScene", &SystemManager::NextScene);
  Method("CheckForUpdate", &SystemManager::CheckForUpdate);
  Method("LoadDataFromDevice", &SystemManager::LoadDataFromDevice);
  Method("SaveDataInDevice", &SystemManager::SaveDataInDevice);
}

}  // namespace vantor
