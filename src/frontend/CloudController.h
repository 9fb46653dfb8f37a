#pragma once
// The account and cloud-save singleton. This build has no account service: nobody is ever signed
// in, so IsConnected() is false and every cloud routine ends at once without touching the local
// record or the record file.
//
// Stand-in seam: `signedIn` pretends an account is signed in and `startedRoutines` lists, in
// order, the routines callers started; tests use both to check what callers ask of the cloud.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class CloudController : public engine::Component {
 public:
  static engine::InstanceHandle<CloudController> i;

  // True while an account is signed in.
  bool IsConnected() const { return signedIn; }

  // Writes the current mode's name under "playingMode" of the signed-in account's cloud record.
  engine::Routine UpdatePlayingMode();
  // Reads the published "lastVersion" and sets SystemManager.newUpdate when it is newer.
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
};

}  // namespace vantor
