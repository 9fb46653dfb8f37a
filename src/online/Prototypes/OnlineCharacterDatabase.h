#pragma once
// A trial of the cloud database as a channel for online play: writes its object's position under
// "onlineBattle"/<device> every frame. Only the latest position waits while a write is under
// way, so a slow link never queues stale ones. Needs a DatabaseManager whose first frame has run.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "services/cloud/CloudClient.h"

namespace vantor {

struct OnlineCharacter {
  engine::Vector3 position;
  std::string animation;
};

// {"position": {"x", "y", "z"}, "animation"}, and the position alone.
std::string OnlineCharacterJson(const OnlineCharacter& character);
std::string PositionJson(const engine::Vector3& position);

class OnlineCharacterDatabase : public engine::Component {
 public:
  OnlineCharacter hostCharacter;

  void UpdatePosition();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  std::string node_;  // "onlineBattle"/<device>; empty without a database manager
  services::cloud::TaskPtr<services::cloud::WriteTask> inFlight_;
};

}  // namespace vantor
