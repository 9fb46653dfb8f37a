#pragma once
// The link of the newest mail of one kind ("verify" or "reset") in a cloud outbox folder; empty
// when there is none.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace testsupport {

inline std::string LastMailLink(const std::filesystem::path& outbox, const std::string& kind) {
  std::string newest;
  for (const auto& entry : std::filesystem::directory_iterator(outbox))
    if (entry.path().filename().string().find("-" + kind + "-") != std::string::npos && entry.path().string() > newest)
      newest = entry.path().string();
  if (newest.empty()) return {};
  std::ifstream in(newest);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::smatch m;
  return std::regex_search(text, m, std::regex("vantor-cloud://\\w+\\?token=[0-9a-f]+")) ? m.str() : std::string();
}

}  // namespace testsupport
