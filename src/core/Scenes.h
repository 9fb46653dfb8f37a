#pragma once
// The game's scenes by number: the one table every subsystem uses to change scene or to ask
// which scene is active. The numbers are the scene files' (assets/scenes/NN-name.json).
namespace vantor {

enum class Scene : int {
  Boot = 0,
  StartMenu = 1,
  Lobby = 2,
  HowToPlay = 3,
  Selection = 4,
  Battle = 5,
  Tournament = 6,
  Account = 7,
  Friends = 8,
  FriendBattle = 9,
  Spectator = 10,
  Lan = 11,
  // The developer room: the early test components side by side. It is kept apart from the
  // game's numbers so that no "next scene" reaches it; only `--scene 99` opens it.
  DevRoom = 99,
};

// The scene's number, as the scene manager and the scene changer take it.
constexpr int SceneIndex(Scene scene) { return static_cast<int>(scene); }

}  // namespace vantor
