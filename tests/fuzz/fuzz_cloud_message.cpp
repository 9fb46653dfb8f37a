// Feeds arbitrary bytes to the cloud message decoder, as either side's frame body. Whatever
// decodes must encode to a frame that decodes to the same message.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/cloud/CloudProtocol.h"

using namespace vantor::services::cloud;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> body(data, size);
  PeekCloudType(body);
  for (const bool fromClient : {true, false}) {
    std::string error;
    const auto decoded = DecodeCloudBody(body, fromClient, error);
    if (decoded.has_value() == !error.empty()) std::abort();
    if (!decoded) continue;
    const std::string frame = EncodeCloudFrame(*decoded);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    std::string again;
    const auto twice = DecodeCloudBody(std::span<const uint8_t>(bytes + 4, frame.size() - 4), fromClient, again);
    if (!twice || !(*twice == *decoded)) std::abort();
  }
  return 0;
}
