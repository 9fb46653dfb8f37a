#pragma once
// The stored settings a battle is set up from, each with its key, its default and its check in
// one place. The screens that choose write them; the battle reads them. A reader gives the
// default for a missing key and, for a stored value that fails its check, logs it and gives the
// default too; the other checks (a stage index against the scene's stages, a fighter against the
// playable list) stay with the component that knows the list.
#include <string>

namespace vantor {

struct BattleSettings {
  static constexpr const char* kCharacter = "Character";        // the player's fighter (roster name)
  static constexpr const char* kCharacterCPU = "CharacterCPU";  // the computer's fighter (roster name)
  static constexpr const char* kStage = "Stage";                // stage index
  static constexpr const char* kTimer = "Timer";                // battle length in seconds
  static constexpr const char* kTimeOption = "TimeOption";      // 0..3, the selection screen's length choice
  static constexpr const char* kGameSpeed = "GameSpeed";        // 0..2
  static constexpr const char* kCpuMode = "CpuMode";            // the computer's level
  static constexpr const char* kCam = "Cam";                    // 0 the close view, anything else the far one

  static constexpr const char* kDefaultCharacter = "Sora";
  static constexpr const char* kDefaultCharacterCPU = "Amon";
  static constexpr int kTimeOptions = 4;

  // A roster name (the random marker included); `fallback` when missing or not on the roster.
  static std::string Character(const std::string& fallback = kDefaultCharacter);
  static std::string CharacterCPU(const std::string& fallback = kDefaultCharacterCPU);
  static bool HasCharacter();
  static bool HasCharacterCPU();
  static void SetCharacter(const std::string& name);
  static void SetCharacterCPU(const std::string& name);

  // 0..kTimeOptions-1; 0 when missing or outside.
  static int TimeOption();
  static void SetTimeOption(int option);
  // Seconds; `fallback` when missing.
  static int Timer(int fallback);
  static void SetTimer(int seconds);
  static int Stage();  // 0 when missing
  static void SetStage(int stage);
  // `fallback` when missing; a value outside 0..2 is the time scale's to judge.
  static int GameSpeed(int fallback = 0);
  static void SetGameSpeed(int speed);
  // The levels the CPU opponent understands (a menu may offer fewer).
  static constexpr int kHighestCpuMode = 4;
  static int CpuMode();  // 0 when missing
  static void SetCpuMode(int mode);
  static int Cam();  // 0 when missing
  static void SetCam(int view);
};

}  // namespace vantor
