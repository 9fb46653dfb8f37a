// Feeds arbitrary bytes to the voice decoder, as a voice packet from another client, one decoder
// across the whole run as on a voice copy. A packet is either refused with a reason or gives one
// whole frame; a concealed frame follows every refusal, as it would after a lost packet.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/voice/VoiceCodec.h"

using namespace vantor::services::voice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VoiceDecoder decoder;
  Frame frame;
  std::string error;
  const bool decoded = decoder.Decode(std::string_view(reinterpret_cast<const char*>(data), size), frame, error);
  if (decoded == !error.empty()) std::abort();
  if (!decoded) decoder.Conceal(frame);
  return 0;
}
