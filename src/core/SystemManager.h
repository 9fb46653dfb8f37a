#pragma once
// The one global state object of the run: the current mode, the player record in memory, the
// seconds played, whether a newer version is published, this phone's LAN role and whether the
// how-to-play scene was shown. It lives in the boot scene (0), is kept across every scene load,
// runs the start-up sequence, counts play time and writes the record when asked: to the record
// file and, for a signed-in account, the named part to the cloud.
//
// Start-up, when the object is created: the first instance registers as `i` (a later one logs
// and removes itself); the record is loaded; NextScene(3) moves on to the start menu; the mode
// becomes StartMenu; vertical sync off and 60 frames a second; CheckForUpdate 0.5 s later; the
// play time starts from the record's.
//
// A record file that exists but cannot be read is renamed aside ("player.save.unreadable-<n>",
// never deleted) and the run starts with a new record. If it cannot be moved aside, the file is
// left as it is and this run does not write the record file, so nothing overwrites it.
#include <filesystem>
#include <string>

#include "core/GameMode.h"
#include "core/QVPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class SystemManager : public engine::Component {
 public:
  static engine::InstanceHandle<SystemManager> i;

  static constexpr float kBootSeconds = 3.f;
  static constexpr float kUpdateCheckDelay = 0.5f;
  static constexpr int kTargetFrameRate = 60;

  GameMode mode = GameMode::StartMenu;
  QVPlayer qvPlayer;
  float playedTime = 0.f;
  bool newUpdate = false;
  bool howToPlayShowed = false;
  PlayerType playerType = PlayerType::Host;

  // "<data folder>/player.save".
  static std::filesystem::path RecordFile();

  // The record file's record; a missing or unreadable file gives a new empty record (an
  // unreadable one is first moved aside, see above).
  QVPlayer LoadPlayerData();
  // Writes `player` to the record file (unless this run could not move an unreadable file aside).
  void SavePlayerData(const QVPlayer& player);
  void LoadDataFromDevice();
  void SaveDataInDevice();
  // Copies the play time into the record, writes the file and, for a signed-in account, starts
  // the cloud save of "crystals", "trophies", "characters" or "stages" (other names: file only).
  void SaveData(const std::string& part);

  // Sets the mode (0..9; other values are logged and ignored), then RefreshPlayingMode.
  void ChangePlayingMode(int playingMode);
  // Publishes the mode's name to the signed-in account's cloud record; signed out, nothing.
  void RefreshPlayingMode();

  // Waits `delay` seconds of game time, then the scene changer fades to the next scene. When the
  // active scene has changed meanwhile (another load took over), it does not move on.
  engine::Routine NextScene(float delay);
  // Starts the version check, which sets `newUpdate` when its answer arrives.
  void CheckForUpdate();

  // False once an unreadable record file could not be moved aside.
  bool recordFileWritable() const { return recordFileWritable_; }

  void OnCreated() override;
  void OnFrame() override;
  void OnQuit() override;

 private:
  bool recordFileWritable_ = true;
};

}  // namespace vantor
