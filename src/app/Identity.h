#pragma once
// The product's name, its data folder's name, its version and its assets folder, given to the
// engine first thing by both programs (the game and its server). The environment variable
// VANTOR_ASSETS may name another assets folder than the one the build was made from.
#include <cstdlib>
#include <filesystem>

#include "app/BuildInfo.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/DataFolder.h"

namespace vantor {

inline constexpr const char* kProductName = "Vantor";
inline constexpr const char* kDataFolderName = "vantor";
inline constexpr const char* kAssetsVariable = "VANTOR_ASSETS";

inline void NameTheProduct() {
  engine::Application::SetProductName(kProductName);
  engine::Application::SetVersion(kBuiltVersion);
  engine::DataFolder::SetAppName(kDataFolderName);
  const char* assets = std::getenv(kAssetsVariable);
  engine::Assets::SetRoot(assets && *assets ? std::filesystem::path(assets)
                                            : std::filesystem::path(kBuiltAssetsFolder));
}

}  // namespace vantor
