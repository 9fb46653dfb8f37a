#pragma once
// Pressing the game's controls by their object path, as a person would, for the developer
// harnesses that play the game from a script: only a shown, interactable control reacts.
#include <string>
#include <string_view>

namespace engine {
class Object;
class Runtime;
}  // namespace engine

namespace vantor::ui_driver {

// An active object by its path from a root object ("Lobby/Join/Code"); null when absent.
engine::Object* FindPath(engine::Runtime& runtime, std::string_view path);
// Presses and releases the button at `path`; false when there is no shown button there.
bool Tap(engine::Runtime& runtime, std::string_view path);
// Types `text` into the input field at `path` and ends the edit; false without a shown field.
bool Type(engine::Runtime& runtime, std::string_view path, const std::string& text);

}  // namespace vantor::ui_driver
