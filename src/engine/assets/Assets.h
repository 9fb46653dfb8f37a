#pragma once
// Content loaded from assets/: object templates by resource path ("VantorPrefabs/Sora" is
// templates/VantorPrefabs/Sora.json), scenes by number (scenes/05-battle.json), and shared assets
// of other kinds (state machines, data records) through loaders registered by kind.
//
// Object description (JSON, comments allowed):
//   { "name": "Counter", "tag": "Untagged", "layer": 0 | "Player", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z], "keepAlive": false,
//     "template": "VantorPrefabs/X",        // optional: this node is an instance of a template
//     "components": [ { "type": "Counter", "enabled": true, "fields": { "speed": 2 } } ],
//     "children": [ ... ] }
// Object references are paths from the file's root ("Canvas/Counter"; in a scene the first part
// names a root object; in a template the path starts below the root and "" is the root).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Object;
class Transform;

// Parses JSON allowing comments; nullopt with `error` ("file: line L, column C: ...").
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& fileName,
                                        std::string& error);

struct SceneInfo {
  int index = -1;
  std::string name;
  std::filesystem::path file;
};

class Assets {
 public:
  // The assets folder, given by the app at start-up (empty, the working folder, until then).
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path root);

  // Reads and parses assets/<relativePath>.
  static std::optional<nlohmann::json> LoadJson(const std::filesystem::path& relativePath,
                                                std::string& error);

  // A template, loaded and validated once and then cached; empty with `error` naming the file
  // and the place when it is missing or invalid.
  static TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error);
  static TemplateRef LoadTemplate(std::string_view resourcePath);  // logs the error
  static void ClearCache();

  // Validates an object description: unknown keys, components, fields, field values and object
  // references are errors naming the file and the place. Returns every error found.
  static std::vector<std::string> Validate(const nlohmann::json& objects, bool isScene,
                                           const std::string& file);

  // Creates a template's objects. The root is named "<name>(Clone)". Callbacks (OnCreated,
  // OnEnabled) run for the whole tree after every field and reference is set.
  static Object* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
  static Object* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
  // As above, with `prepare` run on the new root once every field and reference is set and before
  // any callback of the tree (a networked object gets its identity this way).
  static Object* InstantiateWith(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent, const std::function<void(Object&)>& prepare);
  // Creates the root objects of a scene description (already validated) in scene `sceneIndex`.
  static std::vector<Object*> InstantiateScene(const nlohmann::json& sceneObjects, int sceneIndex,
                                               const std::string& file);

  // Shared assets of another kind, cached by kind and name. A loader turns the JSON of
  // assets/<folder>/<name>.json into the asset, or returns empty with an error.
  using SharedLoader = std::function<std::shared_ptr<const void>(const nlohmann::json&,
                                                                 const std::string& file, std::string& error)>;
  static void RegisterSharedKind(std::string kind, std::string folder, SharedLoader loader);
  // Registers, once, a data record kind `T` read by `T::FromJson(json, recordName, error)`: the
  // record is named after its file, and errors are prefixed with the file.
  template <class T>
  static void RegisterRecordKind() {
    static const bool registered = [] {
      RegisterSharedKind(T::kKind, T::kFolder,
                         [](const nlohmann::json& json, const std::string& file,
                            std::string& error) -> std::shared_ptr<const void> {
                           auto record = T::FromJson(json, std::filesystem::path(file).stem().string(), error);
                           if (!record) error = file + ": " + error;
                           return record;
                         });
      return true;
    }();
    (void)registered;
  }
  static std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                                std::string& error);
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view kind, std::string_view name, std::string& error) {
    return std::static_pointer_cast<const T>(LoadShared(kind, name, error));
  }

  // The scene table from assets/scenes/NN-name.json.
  static std::vector<SceneInfo> Scenes();
  static std::optional<SceneInfo> FindScene(int index);
};

// Shorthands used by game code.
inline Object* Instantiate(const TemplateRef& t, Transform* parent = nullptr) {
  return Assets::Instantiate(t, parent);
}
inline Object* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                           Transform* parent = nullptr) {
  return Assets::Instantiate(t, position, rotation, parent);
}

}  // namespace engine
