#pragma once
// The scene changer: every scene change of the game goes through FadeToLevel. It fades the
// screen out (trigger "FadeOut" on `animator`), 1 second later hands the scene to the loading
// screen, and the loading screen sets "FadeIn" once the new scene is active. A request made
// while a change runs is ignored.
//
// The change runs in real time (unscaled), so it completes while the game is paused (time scale
// 0) and takes the same time at every battle speed.
//
// It also logs every change of the active scene ("Scene 1 (startmenu) active"), whoever made it.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vantor {

class LevelChanger : public engine::Component {
 public:
  static engine::InstanceHandle<LevelChanger> i;

  static constexpr float kFadeOutSeconds = 1.f;

  engine::Ref<engine::StateMachine> animator;
  int levelToLoad = 0;

  // Starts a change to scene `levelIndex`. Scene 3 (how-to-play) is shown once per run: later
  // requests for it load scene 4. Ignored while a change runs, and refused (logged) for a scene
  // that does not exist.
  void FadeToLevel(int levelIndex);
  // FadeToLevel of the active scene's number plus 1.
  void FadeToNextLevel();
  // Waits `time` seconds of game time, then FadeToLevel(level); runs on the scene changer, so the
  // screen that asked may be unloaded meanwhile.
  void FadetoLevelDelay(int level, float time);
  engine::Routine FadeToLevelDelayCorutine(int level, float time);
  // Hands the scene under way to the loading screen.
  void OnFadeComplete();
  // Connected to the multiplayer service: only disconnects (the disconnection handling takes the
  // player to the menu); otherwise fades to the start menu.
  void MainMenu();
  // Leaves the service's room when in one (kept as inactive), then disconnects when connected.
  void Disconnect();
  void ExitGame();

  void OnCreated() override;

 private:
  engine::Routine FadeOut();
};

}  // namespace vantor
