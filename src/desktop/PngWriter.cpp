/*
 * Builds an RGB PNG in memory and saves it under a temporary name that is then changed to the
 * wanted one. The pixels are stored without compression: rows are gathered with their filter
 * bytes, split into stored deflate blocks inside a zlib stream, and wrapped in chunks that carry
 * their own checksums. An empty result from EncodePng means unusable input, and WritePng reports
 * it as a failure.
 */
#include "desktop/PngWriter.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace desktop {

namespace {

// At this limit the raw image is about 805 million bytes, so the IDAT length still fits its 32-bit
// field.
constexpr int kMaxSide = 16384;
// The most that the 16-bit length of a stored block can hold.
constexpr size_t kStoredBlock = 65535;

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Most significant byte first, as PNG and the zlib checksum want it.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Inverts on entry and on exit, so the result for one piece of data can be passed as `crc` to go
// on with the next.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& table = CrcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at every byte keeps both sums below 65521, so each fits its half of the result.
    a = (a + data[i]) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// `stride` is the distance between row starts and may be larger than a row of pixels; the padding
// is left out.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb, size_t stride) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgb ||
      stride < static_cast<size_t>(width) * 3)
    return {};
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  // The raw image: each row is a filter byte (0, none) and its pixels.
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint8_t* row = rgb + static_cast<size_t>(y) * stride;
    raw.insert(raw.end(), row, row + rowBytes);
  }
  // zlib stream: header, stored deflate blocks, Adler-32.
  std::vector<uint8_t> z{0x78, 0x01};
  size_t offset = 0;
  do {
    // A 100 x 300 image has 301 * 300 = 90300 raw bytes, stored as blocks of 65535 and 24765.
    const size_t n = std::min(kStoredBlock, raw.size() - offset);
    const bool last = offset + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Deflate wants the length low byte first, followed by its complement, unlike the numbers
    // written by PutU32.
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
             raw.begin() + static_cast<std::ptrdiff_t>(offset + n));
    offset += n;
  } while (offset < raw.size());
  // Covers the raw bytes, without the block headers.
  PutU32(z, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgb, size_t stride) {
  const std::vector<uint8_t> png = EncodePng(width, height, rgb, stride);
  if (png.empty()) {
    engine::Log::Error("Screenshot: nothing to save for a " + std::to_string(width) + " x " + std::to_string(height) +
                       " image");
    return false;
  }
  const std::filesystem::path target(path);
  std::filesystem::path temporary = target;
  temporary += ".partial";
  {
    // The inner scope closes the file before it is renamed. A failed open also shows up in the
    // check after the write.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
      engine::Log::Error("Screenshot: cannot write " + temporary.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    engine::Log::Error("Screenshot: cannot rename " + temporary.string() + " to " + path + ": " + ec.message());
    // Comes after the message is built, since it overwrites `ec`.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace desktop
