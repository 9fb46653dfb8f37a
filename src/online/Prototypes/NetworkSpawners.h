#pragma once
// Test spawners of an earlier online scene. Each creates its fighters through the multiplayer
// service (so every client of the room gets them); a missing template is logged by the loader.
// - NetworkEnemy: "VantorPrefabs/VantorNetworkEnemy" at the origin, when this client owns `PV`.
// - NetworkPlayer: at the master client owning `PV`, "VantorPrefabs/VantorNetworkPlayer" at
//   (5, 0, 5) and "VantorPrefabs/VantorNetworkEnemy" at (-5, 0, -5).
// - ConfigHost / ConfigGuest: CreatePlayer makes the stored "Character" (a random choice resolved
//   first) at (0, 0, -10) for the host and (0, 0, 10) for the guest.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/net/NetworkView.h"

namespace vantor {

class NetworkEnemy : public engine::Component {
 public:
  engine::Ref<engine::NetworkView> PV;
  void OnSceneFinishLoading();
  void OnFirstFrame() override { OnSceneFinishLoading(); }
};

class NetworkPlayer : public engine::Component {
 public:
  engine::Ref<engine::NetworkView> PV;
  void OnFirstFrame() override;
};

class ConfigHost : public engine::Component {
 public:
  static constexpr engine::Vector3 kSpawn{0, 0, -10};
  engine::Ref<engine::NetworkView> PV;
  bool start = false;  // not used
  void CreatePlayer();
};

class ConfigGuest : public engine::Component {
 public:
  static constexpr engine::Vector3 kSpawn{0, 0, 10};
  engine::Ref<engine::NetworkView> PV;
  bool start = false;  // not used
  void CreatePlayer();
};

}  // namespace vantor
