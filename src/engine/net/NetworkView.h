#pragma once
// A networked object's identity: the same id names the object on every client of a room, and
// remote calls and the state stream travel by it.
//
// Two kinds of view:
//  - A scene view is placed in a scene file with `viewId` n (1..999); its id is
//    scene * kSceneViewRange + n, so a call meant for one scene's object can never reach another
//    scene's. The numbers of a scene are checked unique when it loads (CheckScene).
//  - A view created through the multiplayer service gets its id and owner from the client before
//    any OnCreated of its object runs (AssignIdentity), so components read their ownership as soon
//    as they exist.
// Live views are found by id (Find); a second view claiming a live id is refused and logged.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

constexpr int64_t kSceneViewRange = 1000;

// A value an observed component streams from the owner's object to its copies.
using ObservedValue = std::variant<int, float, bool, Vector3>;

// Implemented by components whose values travel with their object's state stream: the owner's
// component writes them, the copies' component reads them back in the same order.
class ObservedState {
 public:
  virtual ~ObservedState() = default;
  virtual void WriteObserved(std::vector<ObservedValue>& out) const = 0;
  // `values` holds what the owner's component wrote; a component checks the kinds it expects.
  virtual void ReadObserved(const std::vector<ObservedValue>& values) = 0;
};

class NetworkView : public Component {
 public:
  // In a scene file: the view's number within its scene (1..999). Unset (0) in templates that
  // are created through the multiplayer service.
  int viewId = 0;
  // Whether the owner streams the object's position and rotation to its copies.
  bool observeTransform = true;

  // The room-wide id (0 before it has one).
  int64_t id() const { return id_; }
  // The entry number of the player whose object this is; 0 for a scene view.
  int32_t ownerActor() const { return owner_; }
  bool isSceneView() const { return sceneView_; }

  // Sets the id and owner of an object created through the multiplayer service. Only before the
  // object's callbacks run; later it is refused and logged.
  void AssignIdentity(int64_t id, int32_t ownerActor);

  // The live view with that id, if any.
  static NetworkView* Find(int64_t id);
  // Every error of a scene's view numbers: out of 1..999 or used twice (templates placed in the
  // scene included). Empty when the scene's views are sound.
  static std::vector<std::string> CheckScene(const nlohmann::json& sceneObjects, const std::string& file);

  ~NetworkView() override;
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Register();
  void Unregister();

  int64_t id_ = 0;
  int32_t owner_ = 0;
  bool sceneView_ = false;
  bool registered_ = false;
};

}  // namespace engine
