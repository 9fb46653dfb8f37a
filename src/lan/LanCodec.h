#pragma once
// The LAN payload codec: little-endian values, 7-bit length-prefixed strings, the two rounding
// rules for reals, and the typed and short payload styles. Readers never read past the payload:
// a field that is not all there makes the read fail.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lan/NetEnums.h"

namespace vantor {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Reals of typed messages travel as hundredths: the single-precision product v * 100 widened to
// double and rounded to the nearest integer, ties to even.
int32_t ToHundredths(float value);
float FromHundredths(int32_t hundredths);
// False when the hundredths of `value` do not fit an int32 (or the value is not finite).
bool HundredthsFit(float value);
// Positions and axes of hand-built messages: widened to double, rounded to two decimals (ties to
// even), narrowed back to float.
float TwoDecimals(float value);

class LanWriter {
 public:
  LanWriter& Int(int32_t value);
  LanWriter& Float(float value);
  LanWriter& Double(double value);
  LanWriter& Bool(bool value);
  LanWriter& String(std::string_view text);
  LanWriter& Hundredths(float value) { return Int(ToHundredths(value)); }
  LanWriter& Code(NetFastEvent code) { return Int(static_cast<int32_t>(code)); }

  const Bytes& bytes() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

class LanReader {
 public:
  // Longest 7-bit length prefix read (five bytes hold every 32-bit length).
  static constexpr int kMaxLengthBytes = 5;

  explicit LanReader(ByteView data) : data_(data) {}

  std::optional<int32_t> Int();
  std::optional<float> Float();
  std::optional<double> Double();
  std::optional<bool> Bool();
  // A string of at most `maxBytes` bytes; a longer one, a length past the payload or an overlong
  // prefix fails the read.
  std::optional<std::string> String(size_t maxBytes = 64 * 1024);
  std::optional<float> Hundredths();

  size_t remaining() const { return data_.size() - offset_; }
  size_t offset() const { return offset_; }

 private:
  bool Take(size_t n, const uint8_t*& at);
  ByteView data_;
  size_t offset_ = 0;
};

// A value of a typed message. `UnsupportedValue` stands for a value of a type the format has no
// encoding for (it is reported and written as nothing).
struct UnsupportedValue {
  std::string typeName;
};
using NetValue = std::variant<int32_t, float, std::string, bool, double, UnsupportedValue>;

// The code alone (a short message, or a typed one without values).
Bytes ShortMessage(NetFastEvent code);
Bytes CreateMessage(NetFastEvent code, const std::vector<NetValue>& values);
// The values of a typed payload whose code's low 8 bits match, read by `kinds` (each an integer
// so that a kind outside the five can be passed and reported); nothing on a code mismatch or a
// payload shorter than its fields.
std::optional<std::vector<NetValue>> ParseMessage(ByteView data, NetFastEvent code, const std::vector<int>& kinds);
std::optional<std::vector<NetValue>> ParseMessage(ByteView data, NetFastEvent code, std::initializer_list<ParamType> kinds);
bool ParseShortMessage(ByteView data, NetFastEvent code);
// The first int32 of a payload (nothing for fewer than 4 bytes).
std::optional<int32_t> ReadCode(ByteView data);
// True when the whole first int32 is `code` (how hand-built readers match).
bool HasCode(ByteView data, NetFastEvent code);

}  // namespace vantor
