#pragma once
// Cuts a TCP byte stream into LAN frames: an int32 little-endian length n, then n payload bytes.
// A length below 4 (shorter than a code) or above the cap can never be a LAN frame; the cutter
// then stops for good and reports it, because the stream's framing is lost.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "lan/LanCodec.h"

namespace vantor {

// One frame around one payload, written with one write.
Bytes Frame(ByteView payload);

class FrameCutter {
 public:
  static constexpr int32_t kMaxPayload = 64 * 1024;

  // Appends received bytes and cuts every complete frame into `out`. False once a refused length
  // was seen (then `refusedLength` holds it and nothing more is cut).
  bool Append(ByteView bytes, std::deque<Bytes>& out);
  void Clear();
  size_t buffered() const { return accumulator_.size(); }
  std::optional<int32_t> refusedLength() const { return refused_; }

 private:
  Bytes accumulator_;
  std::optional<int32_t> refused_;
};

}  // namespace vantor
