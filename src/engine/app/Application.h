#pragma once
// What the game asks of the app and the device: quit, frame rate, version, opening an address,
// the share sheet, a stable device id and the microphone permission. Headless every request is
// recorded by Facilities (Facilities.h), which also holds the handlers a front end installs.
#include <functional>
#include <string>
#include <string_view>

#include "engine/app/Facilities.h"

namespace engine {

class Application {
 public:
  // Asks the app to quit: recorded, then the quit handler runs (by default the current runtime's
  // Quit, which gives every component OnQuit and ends the frame loop).
  static void Quit();

  // Frames a second the app aims at; -1 means the platform's default. Values below -1 or 0 mean
  // the default too.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // The build's version text ("0.1.0"), given by the app at start-up ("0.0.0" until then).
  static const std::string& version();
  static void SetVersion(std::string version);
  // The product's name, given by the app at start-up (empty until then).
  static const std::string& productName();
  static void SetProductName(std::string name);

  // Opens a web address (http, https or mailto) in the system's browser. Addresses that are
  // empty, longer than kMaxAddressLength, of another scheme or with control characters or
  // spaces are logged and refused (false).
  static bool OpenURL(std::string_view address);
  static constexpr size_t kMaxAddressLength = 2048;

  // Opens the share sheet; `done` runs once the sheet reports back (whatever the result).
  static void Share(std::string text, std::string subject, std::string url = {},
                    std::function<void(ShareResult)> done = {});
  static constexpr size_t kMaxShareLength = 16 * 1024;

  // A random id made once for this installation and kept in the data folder's "device-id" file
  // (never a hardware serial): 32 lower-case hex digits. The same on every read while the data
  // folder stays; a missing or damaged file gets a new id (written atomically).
  static const std::string& deviceUniqueIdentifier();

  // The microphone permission.
  static constexpr const char* kMicrophonePermission = "Microphone";
  static bool HasMicrophonePermission();
  // Asks the user; the matching callback runs with the permission's name when the answer comes.
  static void RequestMicrophonePermission(PermissionCallbacks callbacks = {});

  // Headless until a front end says otherwise (Facilities::SetPlatform).
  static RuntimePlatform platform();
  static bool isMobilePlatform() { return false; }
};

}  // namespace engine
