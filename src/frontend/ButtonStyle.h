#pragma once
// A button style: a shared data record (assets/data/ButtonStyle/<name>.json) holding a button's
// background colour, background size, font size and text colour, e.g.
//   { "bgColor": [0.2, 0.5, 0.9, 1], "bgheight": 80, "bgwidth": 300, "fontSize": 36,
//     "textColor": "#FFFFFF" }
// Every key is optional. Colours are [r, g, b] or [r, g, b, a] of finite numbers, or
// "#RRGGBB[AA]"; the sizes are whole numbers from 0 to kMaxSize. Anything else (or an unknown
// key) refuses the record with an error naming the key.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/RecordRef.h"
#include "engine/math/Color.h"

namespace vantor {

class ButtonStyle {
 public:
  static constexpr const char* kKind = "ButtonStyle";
  static constexpr const char* kFolder = "data/ButtonStyle";
  static constexpr const char* kTypeName = "button style";
  static constexpr int kMaxSize = 4096;

  std::string name;
  engine::Color bgColor = engine::Color::white();
  int bgheight = 0;
  int bgwidth = 0;
  int fontSize = 0;
  engine::Color textColor = engine::Color::black();

  static std::shared_ptr<ButtonStyle> FromJson(const nlohmann::json& json, std::string recordName, std::string& error);
  static std::shared_ptr<const ButtonStyle> Load(std::string_view recordName, std::string& error) {
    return engine::LoadRecord<ButtonStyle>(recordName, error);
  }
};

using ButtonStyleRef = std::shared_ptr<const ButtonStyle>;

}  // namespace vantor
