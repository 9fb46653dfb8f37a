#pragma once
// The app facilities' backend: what the game asked of the device (recorded always, so tests and
// logs can read it) and the handlers that carry the requests out. Headless there are no
// handlers: addresses are only recorded, shares and permission questions are answered by the
// headless policy below. A front end replaces the handlers (SetOpenUrlHandler, ...).
//
// Everything here is for the main thread; a handler that answers later must call the completion
// on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ShareRequest {
  std::string text;
  std::string subject;
  std::string url;  // may be empty
};

enum class RuntimePlatform { Headless, Desktop };

enum class ShareResult { Shared, Cancelled, Failed };

enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

struct PermissionCallbacks {
  // Each gets the permission's name.
  std::function<void(const std::string&)> granted;
  std::function<void(const std::string&)> denied;
  std::function<void(const std::string&)> deniedAndDontAskAgain;
};

struct ResolutionRequest {
  int width;
  int height;
  bool fullScreen;
};

class Facilities {
 public:
  // --- what was asked ---
  static const std::vector<std::string>& openedAddresses();
  static const std::vector<ShareRequest>& shareRequests();
  static int quitCount();
  static const std::vector<std::string>& permissionRequests();
  static const std::vector<ResolutionRequest>& resolutionRequests();

  // --- handlers (an empty function restores the headless behaviour) ---
  using OpenUrlHandler = std::function<void(const std::string& address)>;
  using ShareHandler = std::function<void(const ShareRequest&, std::function<void(ShareResult)> done)>;
  using QuitHandler = std::function<void()>;
  using PermissionHandler =
      std::function<void(const std::string& permission, std::function<void(PermissionAnswer)> answer)>;
  using ResolutionHandler = std::function<void(const ResolutionRequest&)>;
  static void SetOpenUrlHandler(OpenUrlHandler handler);
  static void SetShareHandler(ShareHandler handler);
  // Default: asks the current runtime to quit (its components get OnQuit).
  static void SetQuitHandler(QuitHandler handler);
  static void SetPermissionHandler(PermissionHandler handler);
  static void SetResolutionHandler(ResolutionHandler handler);

  // --- headless answers ---
  // How a share is answered without a handler: at once with this result, or (nullopt) never
  // until AnswerPendingShares. Default: Shared at once.
  static void SetHeadlessShareResult(std::optional<ShareResult> result);
  static size_t pendingShareCount();
  static void AnswerPendingShares(ShareResult result);
  // How a permission question is answered without a handler: at once, or (nullopt) never until
  // AnswerPendingPermissions. Default: Granted at once.
  static void SetHeadlessPermissionAnswer(std::optional<PermissionAnswer> answer);
  static size_t pendingPermissionCount();
  static void AnswerPendingPermissions(PermissionAnswer answer);
  // The microphone permission as the device holds it (false at start).
  static void SetMicrophonePermission(bool granted);

  static void SetPlatform(RuntimePlatform platform);

  // Clears every record, handler, pending answer and permission, and the screen, quality and
  // frame-rate settings.
  static void Reset();

 private:
  friend class Application;
  friend class Screen;
  friend class QualitySettings;
  struct State;
  static State& state();
  static void Answer(const std::string& permission, PermissionAnswer answer, const PermissionCallbacks& cb);
};

}  // namespace engine
