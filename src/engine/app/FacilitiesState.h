/*
 * Keeps the requests, handlers, headless answers and current settings of the app facilities in one
 * struct, reached through Facilities::state(). Screen and QualitySettings check a value and then
 * store it here rather than in members of their own, so the initial values below are the headless
 * defaults.
 */
#pragma once
// The app facilities' shared state (internal to src/engine/app).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Facilities.h"

namespace engine {

struct Facilities::State {
  // records
  std::vector<std::string> openedAddresses;
  std::vector<ShareRequest> shareRequests;
  int quitCount = 0;
  std::vector<std::string> permissionRequests;
  std::vector<ResolutionRequest> resolutionRequests;
  // handlers
  OpenUrlHandler openUrl;
  ShareHandler share;
  QuitHandler quit;
  PermissionHandler permission;
  ResolutionHandler resolution;
  // headless answers
  std::optional<ShareResult> headlessShareResult = ShareResult::Shared;
  std::vector<std::function<void(ShareResult)>> pendingShares;
  std::optional<PermissionAnswer> headlessPermissionAnswer = PermissionAnswer::Granted;
  struct PendingPermission {
    std::string permission;
    PermissionCallbacks callbacks;
  };
  std::vector<PendingPermission> pendingPermissions;
  bool microphoneGranted = false;
  // application
  RuntimePlatform platform = RuntimePlatform::Headless;
  int targetFrameRate = -1;
  std::filesystem::path deviceIdFolder;
  std::string deviceId;
  // screen
  int displayWidth = 1920, displayHeight = 1080, displayRefresh = 60;
  // Equal to the display size at start, which lets Screen::SetDisplay carry the render size along
  // until something sets another.
  int width = 1920, height = 1080;
  bool fullScreen = false;
  float dpi = 96.f;
  // quality
  int qualityLevel = 3;
  int vSyncCount = 1;
};

}  // namespace engine
