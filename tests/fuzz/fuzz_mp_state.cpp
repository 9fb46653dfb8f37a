// Feeds arbitrary bytes to the state stream reader, as a networked object's state from another
// client. Whatever reads must write back to a payload that reads to the same sample.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/mp/StateStream.h"

using namespace vantor::services::mp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto sample = ReadState(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (sample.has_value() == !error.empty()) std::abort();
  if (!sample) return 0;
  if (sample->values.size() > kMaxObservedValues) std::abort();
  std::string again;
  const auto written = WriteState(*sample, again);
  if (!written || *written != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
