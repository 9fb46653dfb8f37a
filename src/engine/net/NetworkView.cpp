/*
 * Gives networked objects their ids and keeps the table that finds a live view by id. Before
 * OnCreated runs, a view either receives an id through AssignIdentity or has none, in which case
 * OnCreated derives one from the scene and viewId. Register then enters it in the table, and
 * Unregister takes it out on destruction. CheckScene works apart from this, on the JSON of a
 * scene, and reports bad or repeated view numbers.
 */
#include "engine/net/NetworkView.h"

#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {

// The table does not own its views: each entry has to be removed before its view is gone, which
// the destructor sees to.
std::unordered_map<int64_t, NetworkView*>& Live() {
  static std::unordered_map<int64_t, NetworkView*> views;
  return views;
}

// Collects the view numbers of a node, the template it instances and its children.
void CollectViews(const nlohmann::json& node, const std::string& place,
                  std::vector<std::pair<int64_t, std::string>>& found) {
  if (!node.is_object()) return;
  // A template's views count once for each placing: a template holding view 5, placed twice in a
  // scene, is found twice, and CheckScene reports the second as a duplicate.
  if (node.contains("template") && node["template"].is_string()) {
    std::string ignored;
    if (TemplateRef t = Assets::LoadTemplate(node["template"].get<std::string>(), ignored))
      CollectViews(t->root(), place + " (" + t->resourcePath() + ")", found);
  }
  if (node.contains("components") && node["components"].is_array()) {
    const nlohmann::json& list = node["components"];
    for (size_t i = 0; i < list.size(); ++i) {
      const nlohmann::json& c = list[i];
      if (!c.is_object() || c.value("type", std::string()) != "NetworkView") continue;
      // A missing or non-integer viewId stays 0, which CheckScene reports as out of range.
      int64_t number = 0;
      if (c.contains("fields") && c["fields"].is_object() && c["fields"].contains("viewId") &&
          c["fields"]["viewId"].is_number_integer())
        number = c["fields"]["viewId"].get<int64_t>();
      found.emplace_back(number, place + "/components[" + std::to_string(i) + "]");
    }
  }
  if (node.contains("children") && node["children"].is_array()) {
    const nlohmann::json& list = node["children"];
    for (size_t i = 0; i < list.size(); ++i)
      CollectViews(list[i], place + "/children[" + std::to_string(i) + "]", found);
  }
}

}  // namespace

std::vector<std::string> NetworkView::CheckScene(const nlohmann::json& sceneObjects, const std::string& file) {
  std::vector<std::pair<int64_t, std::string>> found;
  if (sceneObjects.is_array())
    for (size_t i = 0; i < sceneObjects.size(); ++i)
      CollectViews(sceneObjects[i], "objects[" + std::to_string(i) + "]", found);
  std::vector<std::string> errors;
  // Maps each number to the first place that used it; emplace leaves that entry alone on a repeat,
  // so the error can name it.
  std::map<int64_t, std::string> first;
  for (const auto& [number, place] : found) {
    if (number < 1 || number >= kSceneViewRange) {
      errors.push_back(file + ": " + place + " (NetworkView).viewId: a scene view needs a number 1.." +
                       std::to_string(kSceneViewRange - 1) + ", not " + std::to_string(number));
    } else if (auto [at, added] = first.emplace(number, place); !added) {
      errors.push_back(file + ": " + place + " (NetworkView).viewId: " + std::to_string(number) +
                       " is already the number of " + at->second);
    }
  }
  return errors;
}

NetworkView* NetworkView::Find(int64_t id) {
  auto it = Live().find(id);
  return it == Live().end() ? nullptr : it->second;
}

void NetworkView::AssignIdentity(int64_t id, int32_t ownerActor) {
  // OnCreated registers the view under its id, so a later change would leave the table entry under
  // the old key.
  if (life().created) {
    Log::Error("NetworkView of '" + object().name + "': an identity is given before the object's callbacks run");
    return;
  }
  id_ = id;
  owner_ = ownerActor;
  sceneView_ = false;
}

void NetworkView::OnCreated() {
  // An id from AssignIdentity wins over viewId. With neither, id_ stays 0 and Register does
  // nothing.
  if (id_ == 0 && viewId > 0) {
    if (object().scene < 0 || viewId >= kSceneViewRange) {
      Log::Error("NetworkView of '" + object().name + "': view " + std::to_string(viewId) +
                 " is not a view of a scene; it has no network identity");
      return;
    }
    // Scene 2 with viewId 7 gives 2 * 1000 + 7 = 2007. Because viewId stays below 1000, the ids of
    // two scenes cannot overlap.
    id_ = static_cast<int64_t>(object().scene) * kSceneViewRange + viewId;
    sceneView_ = true;
  }
  Register();
}

NetworkView::~NetworkView() { Unregister(); }

void NetworkView::OnDestroyed() { Unregister(); }

void NetworkView::Register() {
  if (id_ == 0) return;
  auto [at, added] = Live().emplace(id_, this);
  if (!added) {
    Log::Error("NetworkView of '" + object().name + "': view id " + std::to_string(id_) + " is already '" +
               at->second->object().name + "''s; this one gets no calls");
    return;
  }
  registered_ = true;
}

void NetworkView::Unregister() {
  // Runs from both OnDestroyed and the destructor; the flag makes the second call do nothing. A
  // view refused as a duplicate never sets it, so it cannot remove the holder's entry.
  if (!registered_) return;
  registered_ = false;
  auto it = Live().find(id_);
  if (it != Live().end() && it->second == this) Live().erase(it);
}

ENGINE_REFLECT(NetworkView) {
  Field("viewId", &NetworkView::viewId);
  Field("observeTransform", &NetworkView::observeTransform);
}

}  // namespace engine
