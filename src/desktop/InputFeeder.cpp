/*
 * Sorts SDL events by type and passes them to the engine's virtual input device or to the pointer
 * router. Keys from the keyboard and from pad buttons meet in one count per key, so the device
 * sees a press when the first holder arrives and a release when the last one leaves. Pads are
 * found by their instance id, but their place in the list decides which axes they feed. Handle
 * takes the events, and Update then brings SDL's text input in line with the focused field.
 */
#include "desktop/InputFeeder.h"

#include <SDL_keyboard.h>

#include <algorithm>

#include "desktop/KeyMap.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"

namespace desktop {

using engine::KeyCode;

InputFeeder::InputFeeder(engine::Runtime& runtime, PointerRouter& pointer) : runtime_(runtime), pointer_(pointer) {
  // SDL starts with text input on; it is only wanted while an input field has the keyboard.
  SDL_StopTextInput();
}

InputFeeder::~InputFeeder() {
  for (Pad& pad : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
}

// With a key held on both keyboard and pad the count is 2; only the step from 0 to 1 reaches the
// device.
void InputFeeder::PressKey(KeyCode key) {
  if (key == KeyCode::None) return;
  if (holds_[key]++ == 0) runtime_.GetSystem<engine::InputSystem>().device().PressKey(key);
}

void InputFeeder::ReleaseKey(KeyCode key) {
  // A release without a counted press is ignored. This happens when the key went down while a
  // field had the keyboard, or when ReleaseEverything has cleared the counts.
  auto it = holds_.find(key);
  if (key == KeyCode::None || it == holds_.end() || it->second <= 0) return;
  if (--it->second == 0) {
    holds_.erase(it);
    runtime_.GetSystem<engine::InputSystem>().device().ReleaseKey(key);
  }
}

void InputFeeder::ReleaseEverything() {
  holds_.clear();
  for (Pad& pad : pads_) {
    pad.held.clear();
    pad.stickX = pad.stickY = 0.f;
    pad.dpadHeld = {};
    pad.dpadX = pad.dpadY = 0;
  }
  runtime_.GetSystem<engine::InputSystem>().device().ReleaseAll();
  pointer_.Cancel();
}

bool InputFeeder::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      // The field takes the key, and true is returned even for keys it has no use for, so the game
      // does not see them.
      if (pointer_.focusedField()) {
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: pointer_.Backspace(); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: pointer_.Enter(); break;
          case SDLK_ESCAPE: pointer_.EndEdit(); break;
          default: break;
        }
        return true;
      }
      // A repeat would raise the count again, and the single key-up would then leave the key held.
      if (e.key.repeat) return true;
      PressKey(KeyFromKeyboard(e.key.keysym.sym));
      return true;
    }
    case SDL_KEYUP:
      // Not held back by a focused field, so a key pressed before the field got the keyboard is
      // still let go.
      ReleaseKey(KeyFromKeyboard(e.key.keysym.sym));
      return true;
    case SDL_TEXTINPUT:
      pointer_.TypeText(e.text.text);
      return true;
    case SDL_MOUSEMOTION:
      pointer_.Move(runtime_, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        pointer_.Down(runtime_, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        pointer_.Up(runtime_, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    case SDL_MOUSEWHEEL: {
      const float steps = e.wheel.preciseY;
      // A flipped wheel reports the opposite sign, which is turned back here.
      pointer_.Wheel(runtime_, static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY),
                     e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; in the other pad events it is the instance id.
      AddPad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemovePad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PadButton(e.cbutton.which, static_cast<SDL_GameControllerButton>(e.cbutton.button),
                e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      PadAxis(e.caxis.which, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseEverything();
        return true;
      }
      // Other window events are left to the caller.
      return false;
    default:
      return false;
  }
}

// Calls SDL only when the wanted state changes. textInput_ starts false, which matches the
// SDL_StopTextInput in the constructor.
void InputFeeder::Update() {
  const bool wanted = pointer_.focusedField() != nullptr;
  if (wanted == textInput_) return;
  textInput_ = wanted;
  if (wanted) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void InputFeeder::AddPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    engine::Log::Warning(std::string("A game pad could not be opened: ") + SDL_GetError());
    return;
  }
  // The device index can shift as pads come and go, while the instance id stays the same for as
  // long as the pad is connected.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const Pad& pad : pads_)
    if (pad.id == id) {
      // SDL counts the opens of a controller, so this undoes only the open made above and the
      // pad's own handle stays valid.
      SDL_GameControllerClose(controller);  // already open (SDL reports pads present at start too)
      return;
    }
  Pad pad;
  pad.id = id;
  pad.controller = controller;
  pads_.push_back(pad);
  const char* name = SDL_GameControllerName(controller);
  engine::Log::Info("Game pad " + std::to_string(pads_.size()) + " connected: " + (name ? name : "unnamed"));
}

void InputFeeder::RemovePad(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  // Goes through the shared count, so a key also held on the keyboard stays down. ReleaseKey does
  // not change this list, so the loop can walk it.
  for (KeyCode key : it->held) ReleaseKey(key);
  const size_t index = static_cast<size_t>(it - pads_.begin());
  it->stickX = it->stickY = 0.f;
  it->dpadX = it->dpadY = 0;
  // Feeds the zeros while the index still belongs to this pad, before it is erased.
  FeedPadAxes(index);
  if (it->controller) SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  // The pads after it move up one place: their axes move with them.
  for (size_t i = index; i <= pads_.size() && i < static_cast<size_t>(kMaxPads); ++i) {
    // With three pads and the first one gone, places 0 and 1 are fed from the pads that moved up,
    // and place 2, now empty, is set to zero.
    if (i < pads_.size()) FeedPadAxes(i);
    else if (auto axes = PadStickAxes(static_cast<int>(i))) {
      auto& device = runtime_.GetSystem<engine::InputSystem>().device();
      device.SetAxis(axes->horizontal, 0.f);
      device.SetAxis(axes->vertical, 0.f);
    }
  }
  engine::Log::Info("Game pad disconnected");
}

void InputFeeder::PadButton(SDL_JoystickID id, SDL_GameControllerButton button, bool down) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  if (auto dir = DpadDirection(button)) {
    // The slots follow the order of dpadHeld: up, down, left, right.
    const size_t slot = dir->y > 0 ? 0 : dir->y < 0 ? 1 : dir->x < 0 ? 2 : 3;
    it->dpadHeld[slot] = down;
    // Worked out from all four flags, so opposite directions cancel to 0, and letting go of left
    // while right is still held gives 1.
    it->dpadY = (it->dpadHeld[0] ? 1 : 0) - (it->dpadHeld[1] ? 1 : 0);
    it->dpadX = (it->dpadHeld[3] ? 1 : 0) - (it->dpadHeld[2] ? 1 : 0);
    FeedPadAxes(static_cast<size_t>(it - pads_.begin()));
    return;
  }
  const KeyCode key = KeyFromControllerButton(button);
  if (key == KeyCode::None) return;
  // The pad's own list makes sure that it adds one hold per key at most and releases only what it
  // pressed itself.
  auto held = std::find(it->held.begin(), it->held.end(), key);
  if (down && held == it->held.end()) {
    it->held.push_back(key);
    PressKey(key);
  } else if (!down && held != it->held.end()) {
    it->held.erase(held);
    ReleaseKey(key);
  }
}

void InputFeeder::PadAxis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  // Only the left stick is used; the right stick and the triggers are ignored.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) it->stickX = StickValue(value, false);
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY) it->stickY = StickValue(value, true);
  else return;
  FeedPadAxes(static_cast<size_t>(it - pads_.begin()));
}

// The d-pad wins over the stick on each axis by itself: with dpadX 1, dpadY 0 and a stick at
// (-0.4, 0.3), the result is (1, 0.3).
void InputFeeder::FeedPadAxes(size_t index) {
  if (index >= pads_.size()) return;
  const Pad& pad = pads_[index];
  const float x = pad.dpadX != 0 ? static_cast<float>(pad.dpadX) : pad.stickX;
  const float y = pad.dpadY != 0 ? static_cast<float>(pad.dpadY) : pad.stickY;
  auto& device = runtime_.GetSystem<engine::InputSystem>().device();
  if (auto axes = PadStickAxes(static_cast<int>(index))) {
    device.SetAxis(axes->horizontal, x);
    device.SetAxis(axes->vertical, y);
  }
  if (index == 0) {
    device.SetAxis("Horizontal", x);
    device.SetAxis("Vertical", y);
  }
}

}  // namespace desktop
