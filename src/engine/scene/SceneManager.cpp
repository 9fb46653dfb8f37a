/*
 * Loads scenes either at once or across frames, both through the same two steps: Read parses and
 * checks the JSON into the SceneLoad, then Activate swaps the live objects for the ones it
 * describes. Activate runs only after Read has succeeded, so a scene that is missing or invalid
 * leaves the running one in place. Asynchronous loads wait in current_ and, behind it, in queue_;
 * BeginFrame works on current_ alone.
 */
#include "engine/scene/SceneManager.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkView.h"

namespace engine {

bool SceneManager::Read(SceneLoad& load) {
  load.read_ = true;
  auto info = Assets::FindScene(load.sceneIndex_);
  std::string error;
  if (!info) {
    Log::Error("Scene " + std::to_string(load.sceneIndex_) + " does not exist");
    return false;
  }
  load.file = info->file.string();
  auto relative = std::filesystem::relative(info->file, Assets::Root());
  auto scene = Assets::LoadJson(relative, error);
  if (!scene) {
    Log::Error(error);
    return false;
  }
  if (!scene->is_object() || !scene->contains("objects")) {
    Log::Error(load.file + ": expected { \"name\": ..., \"objects\": [...] }");
    return false;
  }
  auto errors = Assets::Validate((*scene)["objects"], true, load.file);
  if (errors.empty()) errors = NetworkView::CheckScene((*scene)["objects"], load.file);
  for (auto& e : errors) Log::Error(e);
  if (!errors.empty()) return false;
  load.objects = std::move((*scene)["objects"]);
  load.progress_ = 0.9f;
  return true;
}

void SceneManager::Activate(SceneLoad& load) {
  Runtime& runtime = Runtime::Current();
  int previous = activeIndex_;
  // The roots are gathered before any is destroyed, so that the loop does not walk
  // runtime.objects() while destruction may be changing it.
  std::vector<Object*> old;
  for (auto& o : runtime.objects())
    if (o->alive() && !o->transform().parent() && !o->keepAlive()) old.push_back(o.get());
  for (Object* o : old) runtime.DestroyImmediately(o);

  auto info = Assets::FindScene(load.sceneIndex_);
  activeIndex_ = load.sceneIndex_;
  activeName_ = info ? info->name : std::string();
  runtime.activeScene = activeIndex_;
  Assets::InstantiateScene(load.objects, activeIndex_, load.file);
  load.objects = nlohmann::json();
  load.progress_ = 1.f;
  load.done_ = true;
  activeSceneChanged.Invoke(previous, activeIndex_);
  sceneLoaded.Invoke(activeIndex_);
  load.completed.Invoke();
}

bool SceneManager::LoadScene(int index) {
  SceneLoad load;
  load.sceneIndex_ = index;
  AnnounceChange(index);
  if (!Read(load)) {
    loadFailed.Invoke(index);
    return false;
  }
  Activate(load);
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneIndex_ = index;
  AnnounceChange(index);
  if (current_)
    queue_.push_back(load);
  else
    current_ = load;
  return load;
}

void SceneManager::BeginFrame() {
  if (!current_) return;
  // current_ stays set while the events below run, so a LoadSceneAsync made by a listener joins
  // the queue and is looked at on a later frame.
  std::shared_ptr<SceneLoad> load = current_;
  // Read sets read_ even when it fails, so a load is read once. With allowSceneActivation false
  // the load stays here at 0.9 and holds back the queue.
  if (!load->read_ && !Read(*load)) {
    load->failed_ = true;
    load->done_ = true;
    loadFailed.Invoke(load->sceneIndex_);
    load->completed.Invoke();
  } else if (load->allowSceneActivation && !load->done_) {
    Activate(*load);
  }
  if (load->done_) {
    current_.reset();
    if (!queue_.empty()) {
      current_ = queue_.front();
      queue_.erase(queue_.begin());
    }
  }
}

}  // namespace engine
