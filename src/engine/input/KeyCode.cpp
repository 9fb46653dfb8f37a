/*
 * Converts key codes to and from text through one constant table indexed by the code's value.
 * Going to text is a direct index; going from text is a linear scan that ignores case. Loading a
 * field accepts either form and leaves the field untouched when it reports an error.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Entries must stand in the enum's order, because a code is used as the index: A is 1 and Z is 26,
// so "Alpha0" has to sit at 27.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
    "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13",
    "JoystickButton14", "JoystickButton15",
};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII text.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  int index = static_cast<int>(key);
  return IsValidKeyCode(index) ? kNames[static_cast<size_t>(index)] : kNames[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (SameLetters(kNames[static_cast<size_t>(i)], name)) return static_cast<KeyCode>(i);
  return std::nullopt;
}

bool FieldCodec<KeyCode>::Set(KeyCode& f, const nlohmann::json& v, LoadContext&, std::string& error) {
  if (v.is_string()) {
    auto key = KeyCodeFromName(v.get<std::string>());
    if (!key) return error = "unknown key name '" + v.get<std::string>() + "'", false;
    return f = *key, true;
  }
  if (v.is_number_integer()) {
    // Compared as 64 bits before the cast, so a huge number cannot wrap into a valid code. Zero
    // passes and stores None.
    auto n = v.get<int64_t>();
    if (n < 0 || n >= kKeyCodeCount) return error = "key number out of range", false;
    return f = static_cast<KeyCode>(n), true;
  }
  return error = "expected a key name", false;
}

}  // namespace engine
