#pragma once
// SDL's input events into the game: keys and game-pad buttons onto the virtual input device
// (KeyMap says which), game-pad sticks and d-pads onto the analogue axes, the mouse (and touch,
// which SDL reports as the mouse) onto the UI through the pointer router, and typed text into
// the input field that has the keyboard. While a field has the keyboard, keys do not reach the
// game. Losing the window's focus lets go of everything held.
#include <array>
#include <map>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include "desktop/PointerRouter.h"
#include "engine/core/Runtime.h"
#include "engine/input/VirtualInputDevice.h"

namespace desktop {

class InputFeeder {
 public:
  InputFeeder(engine::Runtime& runtime, PointerRouter& pointer);
  ~InputFeeder();
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  // Handles one event; true when it was input (others are left to the caller).
  bool Handle(const SDL_Event& event);
  // Once per frame: starts or stops text input as the focused field comes and goes.
  void Update();

  // Game pads that are connected, in connection order (at most kMaxPads feed axes).
  size_t padCount() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    float stickX = 0.f, stickY = 0.f;
    int dpadX = 0, dpadY = 0;
    std::array<bool, 4> dpadHeld{};  // up, down, left, right
    std::vector<engine::KeyCode> held;  // buttons down, let go when the pad goes
  };
  void PressKey(engine::KeyCode key);
  void ReleaseKey(engine::KeyCode key);
  void AddPad(int deviceIndex);
  void RemovePad(SDL_JoystickID id);
  void PadButton(SDL_JoystickID id, SDL_GameControllerButton button, bool down);
  void PadAxis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value);
  void FeedPadAxes(size_t index);
  void ReleaseEverything();

  engine::Runtime& runtime_;
  PointerRouter& pointer_;
  std::vector<Pad> pads_;
  std::map<engine::KeyCode, int> holds_;  // keys held by several devices at once
  bool textInput_ = false;
};

}  // namespace desktop
