#pragma once
// A small PNG encoder for screenshots: 8-bit RGB, no filtering, the image data in stored
// (uncompressed) deflate blocks, so no compression library is needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// CRC-32 as PNG chunks use it, and Adler-32 as the zlib stream does.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

// Encodes `height` rows of `width` RGB pixels, each row `stride` bytes apart. Empty for a size
// of 0 or beyond 16384 pixels a side.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb, size_t stride);

// Writes the encoding to `path` through a temporary file renamed over it; false (logged) on failure.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgb, size_t stride);

}  // namespace desktop
