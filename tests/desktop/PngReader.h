/*
 * Turns a PNG back into plain pixels so that tests can look at them. ReadStoredPng loads the whole
 * file and passes its bytes to DecodeStoredPng, which walks the chunks up to IEND, joins the IDAT
 * data into one zlib stream, unpacks that and strips the filter byte from each row. The first
 * failed check ends the work with false and a reason in error, and out may be partly filled by
 * then.
 */
#pragma once
// Reads back the PNG files the screenshot writer makes: 8-bit RGB, unfiltered rows in stored
// deflate blocks. Every chunk's CRC and the stream's Adler-32 are checked.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/PngWriter.h"

namespace testsupport {

struct Png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows of width * 3 bytes

  // There is no range check; x and y must lie inside the picture.
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// PNG stores its numbers with the highest byte first.
inline uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline bool DecodeStoredPng(const std::vector<uint8_t>& file, Png& out, std::string& error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The comma expression stores the message and then returns false.
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return error = "no PNG signature", false;
  std::vector<uint8_t> z;
  size_t at = 8;
  bool ended = false;
  while (!ended) {
    // A chunk has 12 bytes besides its data: length, type and CRC, 4 each.
    if (at + 12 > file.size()) return error = "truncated chunk", false;
    const uint32_t length = ReadU32(&file[at]);
    // The check above keeps this subtraction from wrapping below zero.
    if (length > file.size() - at - 12) return error = "chunk longer than the file", false;
    const std::string type(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8);
    const uint8_t* data = &file[at + 8];
    // The CRC covers the type and the data but not the length field.
    if (desktop::Crc32(&file[at + 4], length + 4) != ReadU32(data + length)) return error = "bad CRC in " + type, false;
    if (type == "IHDR") {
      if (length != 13) return error = "bad IHDR", false;
      out.width = static_cast<int>(ReadU32(data));
      out.height = static_cast<int>(ReadU32(data + 4));
      if (data[8] != 8 || data[9] != 2) return error = "not 8-bit RGB", false;
    } else if (type == "IDAT") {
      z.insert(z.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += length + 12;
  }
  if (z.size() < 6 || z[0] != 0x78) return error = "no zlib header", false;
  std::vector<uint8_t> raw;
  // Skips the two bytes of the zlib header.
  size_t p = 2;
  for (bool last = false; !last;) {
    if (p + 5 > z.size()) return error = "truncated deflate block", false;
    last = z[p] & 1;
    if ((z[p] >> 1) != 0) return error = "not a stored block", false;
    const uint16_t n = static_cast<uint16_t>(z[p + 1] | (z[p + 2] << 8));
    const uint16_t nn = static_cast<uint16_t>(z[p + 3] | (z[p + 4] << 8));
    // The length is stored twice, the second time with its bits inverted.
    if (static_cast<uint16_t>(~n) != nn) return error = "bad stored length", false;
    p += 5;
    if (p + n > z.size()) return error = "truncated stored data", false;
    raw.insert(raw.end(), z.begin() + static_cast<long>(p), z.begin() + static_cast<long>(p + n));
    p += n;
  }
  if (p + 4 > z.size() || ReadU32(&z[p]) != desktop::Adler32(raw.data(), raw.size())) return error = "bad Adler-32", false;
  const size_t row = static_cast<size_t>(out.width) * 3;
  // A 2 x 2 picture needs (6 + 1) * 2 = 14 bytes, the extra one per row being its filter type.
  if (out.width <= 0 || out.height <= 0 || raw.size() != (row + 1) * static_cast<size_t>(out.height))
    return error = "image data of the wrong size", false;
  out.rgb.clear();
  for (int y = 0; y < out.height; ++y) {
    const size_t start = static_cast<size_t>(y) * (row + 1);
    if (raw[start] != 0) return error = "filtered row", false;
    out.rgb.insert(out.rgb.end(), raw.begin() + static_cast<long>(start + 1), raw.begin() + static_cast<long>(start + 1 + row));
  }
  return true;
}

inline bool ReadStoredPng(const std::string& path, Png& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot open " + path, false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeStoredPng(bytes, out, error);
}

}  // namespace testsupport
