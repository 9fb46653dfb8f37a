/*
 * Reads and writes the battle's choices in the engine's settings, one key for each choice. Fighter
 * names and the time option are checked when read: a bad value is logged and replaced in the
 * result, while the stored one stays. The setters check nothing, and the remaining numbers come
 * back just as stored.
 */
#include "core/BattleSettings.h"

#include "core/CharactersManager.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace vantor {
namespace {

using engine::Settings;

std::string StoredFighter(const char* key, const std::string& fallback) {
  // A missing key is an ordinary case and gives the fallback without a warning. The fallback
  // itself is not checked against the roster.
  if (!Settings::HasKey(key)) return fallback;
  const std::string stored = Settings::GetString(key, "");
  if (CharactersManager::IsRosterName(stored)) return stored;
  engine::Log::Warning(std::string("Stored ") + key + " \"" + stored + "\" is not on the roster; using " + fallback);
  return fallback;
}

}  // namespace

std::string BattleSettings::Character(const std::string& fallback) { return StoredFighter(kCharacter, fallback); }
std::string BattleSettings::CharacterCPU(const std::string& fallback) {
  return StoredFighter(kCharacterCPU, fallback);
}
// Tells only that the key exists: a stored name off the roster still counts, although `Character`
// would then give its fallback.
bool BattleSettings::HasCharacter() { return Settings::HasKey(kCharacter); }
bool BattleSettings::HasCharacterCPU() { return Settings::HasKey(kCharacterCPU); }
void BattleSettings::SetCharacter(const std::string& name) { Settings::SetString(kCharacter, name); }
void BattleSettings::SetCharacterCPU(const std::string& name) { Settings::SetString(kCharacterCPU, name); }

int BattleSettings::TimeOption() {
  const int option = Settings::GetInt(kTimeOption, 0);
  // With four options, 0 to 3 pass; a stored 4 or -1 gives 0, and is logged again at each read
  // because it stays stored.
  if (option >= 0 && option < kTimeOptions) return option;
  engine::Log::Warning("Stored TimeOption " + std::to_string(option) + " is outside 0.." +
                       std::to_string(kTimeOptions - 1) + "; using 0");
  return 0;
}
void BattleSettings::SetTimeOption(int option) { Settings::SetInt(kTimeOption, option); }

// The fallback stands in for a missing key only; a stored 0 or negative length is returned as it
// is.
int BattleSettings::Timer(int fallback) { return Settings::GetInt(kTimer, fallback); }
void BattleSettings::SetTimer(int seconds) { Settings::SetInt(kTimer, seconds); }
int BattleSettings::Stage() { return Settings::GetInt(kStage, 0); }
void BattleSettings::SetStage(int stage) { Settings::SetInt(kStage, stage); }
int BattleSettings::GameSpeed(int fallback) { return Settings::GetInt(kGameSpeed, fallback); }
void BattleSettings::SetGameSpeed(int speed) { Settings::SetInt(kGameSpeed, speed); }
int BattleSettings::CpuMode() { return Settings::GetInt(kCpuMode, 0); }
void BattleSettings::SetCpuMode(int mode) { Settings::SetInt(kCpuMode, mode); }
int BattleSettings::Cam() { return Settings::GetInt(kCam, 0); }
void BattleSettings::SetCam(int view) { Settings::SetInt(kCam, view); }

}  // namespace vantor
