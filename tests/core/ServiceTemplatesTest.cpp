// The scene templates of the shared services load, validate and create their service.
#include <gtest/gtest.h>

#include "core/CharactersManager.h"
#include "core/GraphicsManager.h"
#include "core/LerpManager.h"
#include "core/Notifications.h"
#include "core/TransladeController.h"
#include "core/TransladeObject.h"
#include "core/Utilities.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace vantor {
namespace {

// Creates each listed scene template in one runtime, steps a single frame and then asks each
// service for its static instance `i`. A failed load or instantiation stops the test, since the
// later checks would mean nothing, whereas the registration and log checks carry on so that one
// run shows all their failures.
TEST(CoreServiceTemplates, EachTemplateCreatesItsServiceWithoutComplaint) {
  engine::Runtime runtime;
  engine::LogCapture log;
  struct Case {
    const char* path;
    // One lambda for each row, because `i` is a separate static of another type in each class.
    std::function<bool()> registered;
  };
  const std::vector<Case> cases = {
      {"Core/Notifications", [] { return static_cast<bool>(Notifications::i); }},
      {"Core/LerpManager", [] { return static_cast<bool>(LerpManager::i); }},
      {"Core/TransladeController", [] { return static_cast<bool>(TransladeController::i); }},
      {"Core/Utilities", [] { return static_cast<bool>(Utilities::i); }},
      {"Core/CharactersManager", [] { return static_cast<bool>(CharactersManager::i); }},
      {"Core/TransladeObject", [] { return static_cast<bool>(TransladeObject::i); }},
      {"Core/SettingsPanel", [] { return static_cast<bool>(GraphicsManager::i); }},
  };
  for (const Case& c : cases) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate(c.path, error);
    ASSERT_NE(t, nullptr) << error;
    ASSERT_NE(engine::Instantiate(t), nullptr) << c.path;
  }
  // Registration is checked after a frame, so a service that registers as late as its first update
  // still counts.
  runtime.Step(1.f / 60.f);
  for (const Case& c : cases) EXPECT_TRUE(c.registered()) << c.path;
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0u);
  // The two counts above give only numbers; this loop puts the text of each complaint into the
  // failure output.
  for (const auto& e : log.entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

}  // namespace
}  // namespace vantor
