#pragma once
// Scenes loaded by number from assets/scenes/NN-name.json ({ "name": ..., "objects": [...] }).
// Loading a scene destroys every root object of the scenes before it except the keep-alive ones,
// then creates the new scene's objects.
//
// A scene's network views are checked at load: each needs its own number (NetworkView.h).
//
// An asynchronous load reads and checks the file on the frame after the request (progress 0.9),
// then waits for `allowSceneActivation`; it is done only once the scene is active.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace engine {

class SceneLoad {
 public:
  int sceneIndex() const { return sceneIndex_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class SceneManager;
  int sceneIndex_ = -1;
  float progress_ = 0.f;
  bool done_ = false;
  bool failed_ = false;
  bool read_ = false;
  nlohmann::json objects;
  std::string file;
};

class SceneManager : public System {
 public:
  static SceneManager& Get() { return Runtime::Current().GetSystem<SceneManager>(); }

  int activeSceneIndex() const { return activeIndex_; }
  const std::string& activeSceneName() const { return activeName_; }

  // Loads at once; false (and a log line) when the scene is missing or invalid.
  bool LoadScene(int index);
  // A load that proceeds over the coming frames. Loads asked while one runs wait their turn.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  bool loading() const { return current_ != nullptr || !queue_.empty(); }

  // Announces a scene change that has been accepted and will load `index` (a fade before the
  // load, for instance); a load asked for announces itself.
  void AnnounceChange(int index) { changeAccepted.Invoke(index); }

  Event<int> changeAccepted;            // the scene number a change will load
  Event<int> sceneLoaded;               // the new scene's number
  Event<int, int> activeSceneChanged;   // previous and new scene number
  Event<int> loadFailed;                // the scene number that could not be loaded

  void BeginFrame() override;

 private:
  bool Read(SceneLoad& load);
  void Activate(SceneLoad& load);

  int activeIndex_ = -1;
  std::string activeName_;
  std::shared_ptr<SceneLoad> current_;
  std::vector<std::shared_ptr<SceneLoad>> queue_;
};

}  // namespace engine
