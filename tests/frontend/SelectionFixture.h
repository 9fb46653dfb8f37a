#pragma once
// The character selection scene (4) opened headless over a fresh data folder: boots, opens the
// start menu, sets the mode the start menu would set, lets a test store settings first, then
// loads scene 4 and runs its first frame. Objects are reached by their path in the scene
// (BootFixture::At, "Selection/Start") and buttons pressed through their click.
#include <functional>
#include <string>
#include <string_view>

#include "core/BootFixture.h"
#include "core/GameMode.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/SelectionController.h"

namespace vantor::testing {

class SelectionFixture : public BootFixture {
 protected:
  // Opens scene 4 in `mode`; `beforeLoad` runs once the boot scene has run, before scene 4 loads
  // (to store settings the screen will read).
  void OpenSelection(GameMode mode, const std::function<void()>& beforeLoad = {}) {
    BootToStartMenu();
    runtime.Step(kFrame);
    SystemManager::i->mode = mode;
    if (beforeLoad) beforeLoad();
    ASSERT_TRUE(scenes().LoadScene(SceneIndex(Scene::Selection)));
    runtime.Step(kFrame);
    ASSERT_TRUE(SelectionController::i);
    screen = SelectionController::i.get();
  }

  std::string StateOf(std::string_view path) {
    engine::Object* o = At(path);
    auto* machine = o ? o->GetComponent<engine::StateMachine>() : nullptr;
    return machine ? machine->GetCurrentStateInfo(0).name : "<no state machine>";
  }

  SelectionController* screen = nullptr;
};

}  // namespace vantor::testing
