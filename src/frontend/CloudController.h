#pragma once
// The account and cloud-save singleton. It reaches the cloud through the process's cloud client
// (the embedded server's, or `vantor-server`'s with --server) and makes sure that client is pumped
// every frame. The version check is real; accounts are not signed in yet, so IsConnected() is
// false and the save and mode routines end at once without touching the local record or the file.
//
// Stand-in seam (until sign-in comes): `signedIn` pretends an account is signed in and
// `startedRoutines` lists, in order, the routines callers started (the version check among
// them); tests use both to check what callers ask of the cloud.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

// Whether the published version (the raw JSON of "lastVersion") is newer than `own`, both read as
// one decimal number each (so 1.9 is newer than 1.10); none when either does not parse.
std::optional<bool> IsNewerVersion(std::string_view publishedJson, std::string_view own);

class CloudController : public engine::Component {
 public:
  static engine::InstanceHandle<CloudController> i;

  // True while an account is signed in.
  bool IsConnected() const { return signedIn; }

  // Writes the current mode's name under "playingMode" of the signed-in account's cloud record.
  engine::Routine UpdatePlayingMode();
  // Reads the published "lastVersion" and sets SystemManager.newUpdate to whether it is newer
  // than this build's version; on a failed read, an absent node or a value that is not a number
  // the flag stays as it was.
  engine::Routine GetLastVersion();
  // Save one part of the record to the signed-in account's cloud record.
  engine::Routine SaveCrystals();
  engine::Routine SaveTrophies();
  engine::Routine SaveSurvivalRecord();
  engine::Routine SaveCharacters();
  engine::Routine SaveStages();

  // --- stand-in seam ---
  bool signedIn = false;
  std::vector<std::string> startedRoutines;

  void OnCreated() override;

 private:
  engine::Routine Record(std::string name);
  engine::Routine CheckLastVersion();
};

}  // namespace vantor
