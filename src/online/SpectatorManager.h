#pragma once
// Watching an online battle.
//
//  - SpectatorManager (scene 10, the waiting room): with a code to follow it connects (switching
//    region when the code names another one) and joins that room; already in a room it polls
//    player 1's "Scene" every kPollSeconds. Once player 1 is in battle (and not on its way back to
//    selection, "Loading" 1) it leaves the room and joins it again, so that it enters the battle
//    scene as a fresh member and receives the fighters as they stand.
//  - ShowInSpectator: first frame, its object is active exactly in an online battle watched by
//    this client.
//  - RemoveAsSpectator: first frame, a watcher's copy of its object is deactivated `delay` seconds
//    later.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class SpectatorManager : public engine::Component {
 public:
  static constexpr float kFirstPollSeconds = 1.f;
  static constexpr float kPollSeconds = 0.5f;

  // The room to join again once the waiting room has left it to re-enter.
  std::string room;
  bool ready = false;
  engine::Ref<engine::ui::Text> msg;

  // Spectator mode; joins the followed room, connecting first when needed.
  void Connect();
  // Joins the room of the followed code ("4711-eu"; without a region the current one), switching
  // region first when the code names another one.
  void EnterCode();
  // One poll of player 1's scene.
  void CheckPlayersScene();

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  void StartPolling();
  void ShowStatus(const std::string& text);
  void OnReady();
  void OnJoined();
  int Player1Scene() const;
};

class ShowInSpectator : public engine::Component {
 public:
  void OnFirstFrame() override;
};

class RemoveAsSpectator : public engine::Component {
 public:
  float delay = 0.f;
  void DisableObject();
  void OnFirstFrame() override;
};

}  // namespace vantor
