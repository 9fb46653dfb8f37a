#pragma once
// Keyboard keys and game-pad buttons the input layer knows. Letters, digits, arrows and the
// common control keys come from the keyboard; JoystickButton0..15 come from a game pad.
#include <optional>
#include <string_view>

#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Escape, Return, Backspace, Tab,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
  JoystickButton15,
  Count  // number of codes, not a key
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// True for every real key (None and Count excluded).
constexpr bool IsValidKeyCode(int value) { return value > 0 && value < kKeyCodeCount; }

// "A", "Alpha1", "LeftArrow", "JoystickButton3", ...; "None" for anything else.
std::string_view KeyCodeName(KeyCode key);
// The key of that name (exact spelling, or the same letters in another case); nothing for
// unknown names and for "None".
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// Key fields in assets are written by name ("J") or by number.
template <>
struct FieldCodec<KeyCode> {
  static const char* TypeName() { return "key"; }
  static bool Set(KeyCode& f, const nlohmann::json& v, LoadContext&, std::string& error);
  static nlohmann::json Get(KeyCode f) { return std::string(KeyCodeName(f)); }
};

}  // namespace engine
