/*
 * Carries out requests to the app and device against the one state object shared with Facilities.
 * Share and permission requests are recorded first, then go to an installed handler, failing that
 * to a preset headless answer, and otherwise wait in a queue that Facilities empties later. Checks
 * on an address or on text lengths come before recording, so a refused request is logged but not
 * recorded. The device id is read from disk or made on first use, then served from the shared
 * state.
 */
#include "engine/app/Application.h"

#include <array>
#include <cctype>
#include <random>

#include "engine/app/FacilitiesState.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"


namespace engine {
namespace {

constexpr size_t kDeviceIdLength = 32;

bool ValidDeviceId(std::string_view id) {
  if (id.size() != kDeviceIdLength) return false;
  // isxdigit also accepts A to F, so the upper-case test is what limits letters to a to f.
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string NewDeviceId() {
  std::random_device device;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  // Four 32-bit words give eight digits each, lowest four bits first: 0x1234ABCD is appended as
  // "dcba4321".
  for (size_t i = 0; i < kDeviceIdLength / 8; ++i) {
    uint32_t word = device();
    for (int j = 0; j < 8; ++j) {
      id.push_back(kHex[word & 0xF]);
      word >>= 4;
    }
  }
  return id;
}

// The result points into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

void Application::Quit() {
  auto& s = Facilities::state();
  // Counted even when there is neither a handler nor a runtime to stop.
  ++s.quitCount;
  if (s.quit) {
    s.quit();
  } else if (Runtime* runtime = Runtime::CurrentOrNull()) {
    runtime->Quit();
  }
}

int Application::targetFrameRate() { return Facilities::state().targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) {
  Facilities::state().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

namespace {
// Being a local static, the text exists from the first call, so other static initialisers can use
// it.
std::string& Version() {
  static std::string version = "0.0.0";
  return version;
}
std::string& ProductName() {
  static std::string name;
  return name;
}
}  // namespace

const std::string& Application::version() { return Version(); }

void Application::SetVersion(std::string version) { Version() = std::move(version); }

const std::string& Application::productName() { return ProductName(); }

void Application::SetProductName(std::string name) { ProductName() = std::move(name); }

bool Application::OpenURL(std::string_view address) {
  auto refuse = [&](const char* why) {
    Log::Warning(std::string("OpenURL refused (") + why + "): '" +
                 std::string(address.substr(0, 200)) + (address.size() > 200 ? "...'" : "'"));
    return false;
  };
  if (address.empty()) return refuse("empty address");
  if (address.size() > kMaxAddressLength) return refuse("address too long");
  // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 text, from comparing as negative and
  // being refused.
  for (char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return refuse("control character or space");
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://") &&
      !StartsWithNoCase(address, "mailto:"))
    return refuse("only http, https and mailto addresses open");
  auto& s = Facilities::state();
  s.openedAddresses.emplace_back(address);
  if (s.openUrl) s.openUrl(std::string(address));
  else Log::Info("OpenURL: " + std::string(address));
  return true;
}

void Application::Share(std::string text, std::string subject, std::string url,
                        std::function<void(ShareResult)> done) {
  auto& s = Facilities::state();
  if (text.size() > kMaxShareLength || subject.size() > kMaxShareLength || url.size() > kMaxAddressLength) {
    Log::Warning("Share refused: text, subject or address too long");
    if (done) done(ShareResult::Failed);
    return;
  }
  ShareRequest request{std::move(text), std::move(subject), std::move(url)};
  s.shareRequests.push_back(request);
  if (s.share) {
    s.share(request, std::move(done));
    return;
  }
  if (s.headlessShareResult) {
    if (done) done(*s.headlessShareResult);
  } else {
    // An empty done is queued too, so pendingShareCount still counts this share.
    s.pendingShares.push_back(std::move(done));
  }
}

const std::string& Application::deviceUniqueIdentifier() {
  auto& s = Facilities::state();
  const std::filesystem::path& folder = DataFolder::Path();
  // The id belongs to the folder it was read from; if the data folder changes, the file there is
  // consulted instead of reusing the cached id.
  if (!s.deviceId.empty() && s.deviceIdFolder == folder) return s.deviceId;
  const std::filesystem::path file = folder / "device-id";
  std::string id;
  if (auto text = ReadWholeFile(file)) {
    std::string_view stored = Trim(*text);
    if (ValidDeviceId(stored)) id = std::string(stored);
    else Log::Warning("device id: " + file.string() + " is not a valid id; making a new one");
  }
  if (id.empty()) {
    id = NewDeviceId();
    // A failed write is logged by WriteFileAtomic; the id still holds for this session.
    WriteFileAtomic(file, id + "\n");
  }
  s.deviceIdFolder = folder;
  s.deviceId = std::move(id);
  return s.deviceId;
}

bool Application::HasMicrophonePermission() { return Facilities::state().microphoneGranted; }

void Application::RequestMicrophonePermission(PermissionCallbacks callbacks) {
  auto& s = Facilities::state();
  const std::string permission = kMicrophonePermission;
  s.permissionRequests.push_back(permission);
  if (s.permission) {
    // The answer may come after this function has returned, so the lambda owns its copies of the
    // name and callbacks; routing through Answer also updates the granted flag.
    s.permission(permission, [permission, callbacks = std::move(callbacks)](PermissionAnswer answer) {
      Facilities::Answer(permission, answer, callbacks);
    });
    return;
  }
  if (s.headlessPermissionAnswer) Facilities::Answer(permission, *s.headlessPermissionAnswer, callbacks);
  else s.pendingPermissions.push_back({permission, std::move(callbacks)});
}

RuntimePlatform Application::platform() { return Facilities::state().platform; }

}  // namespace engine
