// Feeds arbitrary bytes to the cloud database's path and value checks: the first line is a path,
// the rest raw JSON written at it. Whatever is accepted must be within the limits and must come
// out of a dump and a second check unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/cloud/DataPath.h"

using namespace vantor::services::cloud;

namespace {

size_t Depth(const Json& j) {
  size_t deepest = 0;
  if (j.is_object())
    for (const auto& [key, child] : j.items()) deepest = std::max(deepest, 1 + Depth(child));
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view pathText = input.substr(0, newline);
  const std::string_view json = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const DataLimits limits;
  const auto path = DataPath::Parse(pathText, limits);
  if (!path) return 0;
  if (path->depth() > limits.maxDepth || path->Text() != pathText) std::abort();
  const ParsedValue parsed = ParseValue(json, *path, limits);
  if (parsed.error != DataError::None) return 0;
  if (path->depth() + Depth(parsed.value) > limits.maxDepth) std::abort();
  const ParsedValue again = ParseValue(parsed.value.dump(), *path, limits);
  if (again.error != DataError::None || again.value != parsed.value) std::abort();
  return 0;
}
