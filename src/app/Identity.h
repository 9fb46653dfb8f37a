#pragma once
// The product's name and its data folder's name, given to the engine first thing by both
// programs (the game and its server).
#include "engine/app/Application.h"
#include "engine/core/DataFolder.h"

namespace vantor {

inline constexpr const char* kProductName = "Vantor";
inline constexpr const char* kDataFolderName = "vantor";

inline void NameTheProduct() {
  engine::Application::SetProductName(kProductName);
  engine::DataFolder::SetAppName(kDataFolderName);
}

}  // namespace vantor
