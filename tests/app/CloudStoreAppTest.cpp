// Without a server named, the game serves its cloud from the server embedded in the process, whose
// store is in the game's data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "app/App.h"
#include "engine/app/Facilities.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/Console.h"
#include "support/TempDir.h"

namespace vantor::testing {
namespace {

TEST(CloudStoreApp, TheEmbeddedServersStoreIsInTheDataFolderAndTheClientIsGoneAtExit) {
  engine::LogCapture quiet;
  engine::Facilities::Reset();
  testsupport::TempDir dir;
  std::vector<std::string> args = {"vantor", "--headless", "--frames", "3", "--data-dir", dir.path().string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(RunApp(static_cast<int>(argv.size()), argv.data()), 0);
  engine::Settings::OpenInMemory();
  engine::DataFolder::SetPath({});
  engine::Facilities::Reset();

  const auto store = services::cloud::StoreFile(dir.path());
  EXPECT_EQ(store.parent_path().parent_path(), dir.path());
  struct stat info{};
  ASSERT_EQ(::stat(store.c_str(), &info), 0) << store;
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the store holds password hashes";
  EXPECT_EQ(services::cloud::Installed(), nullptr);
}

}  // namespace
}  // namespace vantor::testing
