/*
 * Turns LAN payloads into bytes and back. A payload starts with an int32 code, followed by
 * untagged fields, so sender and receiver must agree on the order and kind of each field.
 * CreateMessage feeds a list of values through LanWriter, and ParseMessage walks the same order
 * with LanReader, which moves one offset forward and yields nothing once a field is incomplete.
 * Reals in these typed messages pass through the hundredths helpers, while the raw Float and
 * Double calls copy the bits unchanged.
 */
#include "lan/LanCodec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

namespace vantor {

namespace {

// Nearest integer with ties to even, whatever the current rounding mode.
double RoundHalfEven(double value) {
  // The fraction is measured from the floor, so negatives need no separate case: 2.5 gives 2, 3.5
  // gives 4, and -2.5 has floor -3, which is odd, so it gives -2.
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1.0;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

template <class T>
void Append(Bytes& bytes, T value) {
  static_assert(std::endian::native == std::endian::little, "the LAN wire is little-endian");
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Copies instead of casting the pointer because a field can start at an unaligned offset, for
// example after a string. The caller must already have checked that sizeof(T) bytes are there.
template <class T>
T Load(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

}  // namespace

int32_t ToHundredths(float value) {
  // `volatile` keeps the product in single precision (no contraction or wider evaluation).
  volatile float product = value * 100.0f;
  double rounded = RoundHalfEven(static_cast<double>(product));
  // Written as a negated range test so that NaN, which fails both comparisons, also ends up as 0.
  // Casting such a value to int32 would be undefined.
  if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(rounded);
}

// Must repeat the arithmetic of ToHundredths exactly, since CreateMessage relies on it to tell a
// real 0 from the out-of-range fallback.
bool HundredthsFit(float value) {
  if (!std::isfinite(value)) return false;
  volatile float product = value * 100.0f;
  double rounded = RoundHalfEven(static_cast<double>(product));
  return rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max();
}

float FromHundredths(int32_t hundredths) {
  // Rounds to single precision before the division; above 2^24 neighbouring integers can merge, so
  // 16777217 becomes 16777216.
  volatile float widened = static_cast<float>(hundredths);
  return widened / 100.0f;
}

float TwoDecimals(float value) {
  if (!std::isfinite(value)) return value;
  return static_cast<float>(RoundHalfEven(static_cast<double>(value) * 100.0) / 100.0);
}

LanWriter& LanWriter::Int(int32_t value) {
  Append(bytes_, value);
  return *this;
}
LanWriter& LanWriter::Float(float value) {
  Append(bytes_, value);
  return *this;
}
LanWriter& LanWriter::Double(double value) {
  Append(bytes_, value);
  return *this;
}
LanWriter& LanWriter::Bool(bool value) {
  bytes_.push_back(value ? 1 : 0);
  return *this;
}
LanWriter& LanWriter::String(std::string_view text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  // Low seven bits go first, and the high bit marks that another byte follows. A length of 300 is
  // written as 0xAC 0x02. The length counts bytes, not characters.
  while (n >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

bool LanReader::Take(size_t n, const uint8_t*& at) {
  // Comparing with what remains avoids an overflow in offset_ + n. On failure the offset stays
  // where it was; on success `at` points into the caller's data, not a copy.
  if (remaining() < n) return false;
  at = data_.data() + offset_;
  offset_ += n;
  return true;
}

std::optional<int32_t> LanReader::Int() {
  const uint8_t* at;
  if (!Take(4, at)) return std::nullopt;
  return Load<int32_t>(at);
}
std::optional<float> LanReader::Float() {
  const uint8_t* at;
  if (!Take(4, at)) return std::nullopt;
  return Load<float>(at);
}
std::optional<double> LanReader::Double() {
  const uint8_t* at;
  if (!Take(8, at)) return std::nullopt;
  return Load<double>(at);
}
std::optional<bool> LanReader::Bool() {
  const uint8_t* at;
  if (!Take(1, at)) return std::nullopt;
  return *at != 0;
}
std::optional<float> LanReader::Hundredths() {
  std::optional<int32_t> h = Int();
  if (!h) return std::nullopt;
  return FromHundredths(*h);
}

std::optional<std::string> LanReader::String(size_t maxBytes) {
  // Five groups of seven bits can reach 35 bits, so the length is gathered in 64 bits and cannot
  // wrap before the check below.
  uint64_t length = 0;
  for (int i = 0;; ++i) {
    if (i == kMaxLengthBytes) return std::nullopt;  // overlong prefix
    const uint8_t* at;
    if (!Take(1, at)) return std::nullopt;
    length |= static_cast<uint64_t>(*at & 0x7f) << (7 * i);
    if ((*at & 0x80) == 0) break;
  }
  // This check must come before the copy: it also ensures that the following Take succeeds, which
  // is why its result is not tested.
  if (length > remaining() || length > maxBytes) return std::nullopt;
  const uint8_t* at;
  Take(static_cast<size_t>(length), at);
  return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
}

Bytes ShortMessage(NetFastEvent code) { return LanWriter().Code(code).Take(); }

Bytes CreateMessage(NetFastEvent code, const std::vector<NetValue>& values) {
  LanWriter writer;
  writer.Code(code);
  for (const NetValue& value : values) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) writer.Int(v);
          else if constexpr (std::is_same_v<T, float>) {
            // A real whose hundredths leave the int32 range is not sent as a wrapped number.
            if (HundredthsFit(v)) writer.Hundredths(v);
            else engine::Log::Error("Value out of range for hundredths: " + std::to_string(v));
          } else if constexpr (std::is_same_v<T, std::string>) writer.String(v);
          else if constexpr (std::is_same_v<T, bool>) writer.Bool(v);
          else if constexpr (std::is_same_v<T, double>) writer.Double(v);
          else engine::Log::Error("Unsupported type: " + v.typeName);
        },
        value);
  }
  return writer.Take();
}

std::optional<std::vector<NetValue>> ParseMessage(ByteView data, NetFastEvent code, const std::vector<int>& kinds) {
  LanReader reader(data);
  std::optional<int32_t> first = reader.Int();
  // Only the low byte counts here, so a first int32 of 261 matches code 5, whereas HasCode would
  // refuse it.
  if (!first || static_cast<uint8_t>(*first & 0xff) != static_cast<uint8_t>(code)) return std::nullopt;
  std::vector<NetValue> values;
  values.reserve(kinds.size());
  for (int kind : kinds) {
    switch (kind) {
      case static_cast<int>(ParamType::Int): {
        auto v = reader.Int();
        if (!v) return std::nullopt;
        values.emplace_back(*v);
        break;
      }
      case static_cast<int>(ParamType::Float): {
        auto v = reader.Hundredths();
        if (!v) return std::nullopt;
        values.emplace_back(*v);
        break;
      }
      case static_cast<int>(ParamType::String): {
        auto v = reader.String();
        if (!v) return std::nullopt;
        values.emplace_back(std::move(*v));
        break;
      }
      case static_cast<int>(ParamType::Bool): {
        auto v = reader.Bool();
        if (!v) return std::nullopt;
        values.emplace_back(*v);
        break;
      }
      case static_cast<int>(ParamType::Double): {
        auto v = reader.Double();
        if (!v) return std::nullopt;
        values.emplace_back(*v);
        break;
      }
      // An unknown kind consumes no bytes and adds no value, so the result can be shorter than
      // `kinds`.
      default: {
        std::string_view name = ParamTypeName(kind);
        engine::Log::Error("Unsupported type: " + (name.empty() ? std::to_string(kind) : std::string(name)));
        break;
      }
    }
  }
  // Bytes left after the last field are ignored, so a longer payload still parses.
  return values;
}

std::optional<std::vector<NetValue>> ParseMessage(ByteView data, NetFastEvent code, std::initializer_list<ParamType> kinds) {
  std::vector<int> numbers;
  for (ParamType kind : kinds) numbers.push_back(static_cast<int>(kind));
  return ParseMessage(data, code, numbers);
}

bool ParseShortMessage(ByteView data, NetFastEvent code) {
  std::optional<int32_t> first = ReadCode(data);
  return first && static_cast<uint8_t>(*first & 0xff) == static_cast<uint8_t>(code);
}

std::optional<int32_t> ReadCode(ByteView data) { return LanReader(data).Int(); }

bool HasCode(ByteView data, NetFastEvent code) {
  std::optional<int32_t> first = ReadCode(data);
  return first && *first == static_cast<int32_t>(code);
}

}  // namespace vantor
