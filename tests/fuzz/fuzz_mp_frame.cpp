// Feeds arbitrary bytes to the multiplayer frame decoder, as either side's frame. Whatever decodes
// must encode to a frame that decodes to the same message.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/mp/Protocol.h"

using namespace vantor::services::mp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> body(data, size);
  for (Sender sender : {Sender::Client, Sender::Server}) {
    const DecodeResult decoded = DecodeBody(body, sender);
    if (decoded.message.has_value() == !decoded.error.empty()) std::abort();
    if (!decoded.message) continue;
    const std::string frame = EncodeFrame(*decoded.message);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    const DecodeResult again =
        DecodeBody(std::span<const uint8_t>(bytes + kFrameHeaderBytes, frame.size() - kFrameHeaderBytes), sender);
    if (!again.message || !(*again.message == *decoded.message)) std::abort();
  }
  // The stream splitter never hands out a body beyond the limit.
  FrameSplitter splitter;
  splitter.Append(data, size);
  std::string next, error;
  while (splitter.Next(next, error) && !next.empty())
    if (next.size() > kMaxLinkFrameBytes) std::abort();
  return 0;
}
