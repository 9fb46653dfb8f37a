#pragma once
// Small shared functions: the battle clock's text, UTC time stamps, the clean-up of the multiplayer
// service's region names, distances and signed angles between objects, words for where one object
// stands relative to another, rotation conversions, child lists, templates by component kind and
// field access by name. None keeps state between calls.
//
// Axes: x right, y up, z forward. A signed angle about up is positive when the second direction
// lies clockwise from the first seen from above (turning from +z towards +x).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

class Utilities : public engine::Component {
 public:
  static engine::InstanceHandle<Utilities> i;

  // Ticks of 100 ns between 0001-01-01 00:00 and 1970-01-01 00:00 (UTC).
  static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

  // "m:ss": whole minutes without leading zeros, seconds with two digits. Negative input reads as 0.
  std::string GetTimeAsString(int time) const;
  // The current UTC time as 100-nanosecond ticks since 0001-01-01 00:00.
  static int64_t GetDateTime();
  // The region name with every "/*" removed.
  static std::string removeSimbols(std::string region);

  // Straight-line distance between the world positions; infinite when either object is missing.
  float DistanceBtwTwoObjs(const engine::Object* firstObj, const engine::Object* secondObj) const;
  // Distance strictly below the limit (false when either object is missing).
  bool AreObjetsNear(const engine::Object* firstObj, const engine::Object* secondObj,
                     float limitDistance) const;
  // Signed angle about up from obj2's forward direction to obj1's, -180..180 (0 when one is missing).
  static float GetAngleDiference(const engine::Object* obj1, const engine::Object* obj2);

  // "In Front", "Behind", "Right" or "Left" by comparing the flat direction to the target with the
  // reference's flat forward and right directions ("Right" is the clockwise side).
  static std::string GetRelativePosition(const engine::Transform& referenceObject,
                                         const engine::Transform& targetObject);
  // "In Front", "Behind", "Left" or "Right" by the signed angle to the target: within
  // A·F/2 of forward is in front, beyond 180 − A·(1−F)/2 behind (A = frontBackRatio·180,
  // F = frontRatio, both clamped to 0..1); otherwise "Left" on the clockwise side and "Right" on
  // the other (the opposite sense of GetRelativePosition, which the hit reactions rely on).
  static std::string GetRelativePositionByAngle(const engine::Transform& referenceObject,
                                                const engine::Transform& targetObject,
                                                float frontBackRatio, float frontRatio);

  // (fwd × targetDir) · up: positive when targetDir lies clockwise from fwd about up.
  float AngleDir(engine::Vector3 fwd, engine::Vector3 targetDir, engine::Vector3 up) const;
  // Euler angles in degrees, each in 0 ≤ a < 360.
  engine::Vector3 QuaternionToVector3(engine::Quaternion rot) const;
  engine::Quaternion Vector3ToQuaternion(engine::Vector3 V3) const;

  // The direct children, in child order.
  std::vector<engine::Ref<engine::Object>> GetAllChilds(const engine::Object* Go) const;

  // The object templates under the resource folder `path` ("VantorPrefabs") whose root carries a
  // component of kind T (or of a class derived from it), in name order. A folder that holds
  // nothing, or a path that leaves the templates folder, gives an empty list.
  template <class T>
  static std::vector<engine::TemplateRef> GetTemplatesWith(std::string_view path) {
    return TemplatesWith(std::type_index(typeid(T)), path);
  }
  static std::vector<engine::TemplateRef> TemplatesWith(std::type_index kind, std::string_view path);

  // The value of the registered field `propName` of `src`; nothing when there is no such field.
  std::optional<nlohmann::json> GetFieldValue(const engine::Component* src, std::string_view propName) const;
  // Sets the registered integer field `propName` of `src`; anything else is left alone. True when set.
  bool SetFieldValue(engine::Component* src, std::string_view propName, int value) const;

  void OnFirstFrame() override;
};

}  // namespace vantor
