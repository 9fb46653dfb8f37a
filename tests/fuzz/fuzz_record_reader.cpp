// Feeds arbitrary bytes to the stream reader and the player record reader. Whatever reads as a
// player record must write back to a stream that reads to the same record, byte for byte.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/PlayerRecordFile.h"
#include "engine/nrbf/NrbfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const engine::nrbf::ReadResult stream = engine::nrbf::ReadStream(bytes);
  if (stream.ok != stream.error.empty()) std::abort();

  const vantor::PlayerRecordReadResult record = vantor::ReadPlayerRecord(bytes);
  if (record.ok && !stream.ok) std::abort();
  if (!record.ok) return 0;
  const std::vector<uint8_t> written = vantor::WritePlayerRecord(record.player);
  const vantor::PlayerRecordReadResult again = vantor::ReadPlayerRecord(written);
  if (!again.ok || vantor::WritePlayerRecord(again.player) != written) std::abort();
  return 0;
}
