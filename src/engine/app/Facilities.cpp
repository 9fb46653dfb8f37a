/*
 * Holds the shared state behind Application: records of what was asked, the handlers a front end
 * installs, and callbacks still waiting for an answer. A headless run either presets an answer,
 * which Application uses at once, or leaves it empty and later settles the queued callbacks
 * through the AnswerPending calls. Permission answers pass through Answer, which sets the
 * microphone flag on a grant.
 */
#include "engine/app/Facilities.h"

#include "engine/app/Application.h"
#include "engine/app/FacilitiesState.h"

namespace engine {

Facilities::State& Facilities::state() {
  static State s;
  return s;
}

const std::vector<std::string>& Facilities::openedAddresses() { return state().openedAddresses; }
const std::vector<ShareRequest>& Facilities::shareRequests() { return state().shareRequests; }
int Facilities::quitCount() { return state().quitCount; }
const std::vector<std::string>& Facilities::permissionRequests() { return state().permissionRequests; }
const std::vector<ResolutionRequest>& Facilities::resolutionRequests() { return state().resolutionRequests; }

void Facilities::SetOpenUrlHandler(OpenUrlHandler handler) { state().openUrl = std::move(handler); }
void Facilities::SetShareHandler(ShareHandler handler) { state().share = std::move(handler); }
void Facilities::SetQuitHandler(QuitHandler handler) { state().quit = std::move(handler); }
void Facilities::SetPermissionHandler(PermissionHandler handler) { state().permission = std::move(handler); }
void Facilities::SetResolutionHandler(ResolutionHandler handler) { state().resolution = std::move(handler); }

// Affects later shares only; those already queued still wait for AnswerPendingShares.
void Facilities::SetHeadlessShareResult(std::optional<ShareResult> result) { state().headlessShareResult = result; }
size_t Facilities::pendingShareCount() { return state().pendingShares.size(); }

void Facilities::AnswerPendingShares(ShareResult result) {
  // Answers may start new shares; those wait for the next call.
  auto pending = std::move(state().pendingShares);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before callbacks
  // can append to it.
  state().pendingShares.clear();
  for (auto& done : pending)
    if (done) done(result);
}

void Facilities::SetHeadlessPermissionAnswer(std::optional<PermissionAnswer> answer) {
  state().headlessPermissionAnswer = answer;
}
size_t Facilities::pendingPermissionCount() { return state().pendingPermissions.size(); }

void Facilities::AnswerPendingPermissions(PermissionAnswer answer) {
  // The queue is detached first because a callback may make a new request and append to it, which
  // could invalidate the loop.
  auto pending = std::move(state().pendingPermissions);
  state().pendingPermissions.clear();
  for (auto& p : pending) Answer(p.permission, answer, p.callbacks);
}

void Facilities::SetMicrophonePermission(bool granted) { state().microphoneGranted = granted; }

void Facilities::Answer(const std::string& permission, PermissionAnswer answer, const PermissionCallbacks& cb) {
  // Set before the callback runs, so HasMicrophonePermission is already true inside it; a denial
  // leaves the flag as it was.
  if (answer == PermissionAnswer::Granted && permission == Application::kMicrophonePermission)
    state().microphoneGranted = true;
  switch (answer) {
    case PermissionAnswer::Granted:
      if (cb.granted) cb.granted(permission);
      break;
    case PermissionAnswer::Denied:
      if (cb.denied) cb.denied(permission);
      break;
    case PermissionAnswer::DeniedAndDontAskAgain:
      if (cb.deniedAndDontAskAgain) cb.deniedAndDontAskAgain(permission);
      break;
  }
}

void Facilities::SetPlatform(RuntimePlatform platform) { state().platform = platform; }

// Also drops installed handlers, the cached device id and waiting callbacks, which are discarded
// without being run.
void Facilities::Reset() { state() = State{}; }

}  // namespace engine
