/*
 * Converts state samples to and from a compact byte string. WriteState appends fields through the
 * Put helpers, and ReadState takes them back in the same order through a Cursor, so a layout
 * change has to be made on both sides. Each direction refuses non-finite floats and reports a
 * failure as nullopt plus an error text.
 */
#include "services/mp/StateStream.h"

#include <cmath>
#include <cstring>

namespace vantor::services::mp {
namespace {

// These numbers are the kind bytes on the wire: renumbering one makes existing payloads
// unreadable.
enum class Kind : uint8_t { Int = 1, Float = 2, Bool = 3, Vector = 4 };

// Shifting fixes the byte order whatever the host's own: 513 goes out as 01 02 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Sends the float's bit pattern, not a converted number: 1.0f is 0x3f800000 and goes out as 00 00
// 80 3f.
void PutFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(out, bits);
}

// Reads forward over bytes it does not own, so the data must outlive it. A read past the end
// returns false and leaves the position where it was.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}
  bool U8(uint8_t& v) {
    if (pos_ + 1 > data_.size()) return false;
    v = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (pos_ + 4 > data_.size()) return false;
    v = 0;
    // The inner cast to uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise sign-extend and set the higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Float(float& f) {
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&f, &bits, sizeof f);
    return std::isfinite(f);
  }
  template <size_t N>
  bool Floats(std::array<float, N>& out) {
    for (float& f : out)
      if (!Float(f)) return false;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

template <size_t N>
bool AllFinite(const std::array<float, N>& values) {
  for (float f : values)
    if (!std::isfinite(f)) return false;
  return true;
}

}  // namespace

std::optional<std::string> WriteState(const StateSample& sample, std::string& error) {
  if (sample.values.size() > kMaxObservedValues) {
    error = "more than " + std::to_string(kMaxObservedValues) + " observed values";
    return std::nullopt;
  }
  if (!AllFinite(sample.position) || !AllFinite(sample.rotation)) {
    error = "position or rotation not finite";
    return std::nullopt;
  }
  std::string out;
  // The unsigned cast keeps the bits of a negative time: -1 travels as 0xffffffff and ReadState
  // casts it back to -1.
  PutU32(out, static_cast<uint32_t>(sample.serverMs));
  for (float f : sample.position) PutFloat(out, f);
  for (float f : sample.rotation) PutFloat(out, f);
  // One byte is enough for the count because the size was checked against kMaxObservedValues
  // above.
  out.push_back(static_cast<char>(sample.values.size()));
  for (const StateValue& v : sample.values) {
    if (const auto* n = std::get_if<int32_t>(&v)) {
      out.push_back(static_cast<char>(Kind::Int));
      PutU32(out, static_cast<uint32_t>(*n));
    } else if (const auto* f = std::get_if<float>(&v)) {
      if (!std::isfinite(*f)) {
        error = "observed float not finite";
        return std::nullopt;
      }
      out.push_back(static_cast<char>(Kind::Float));
      PutFloat(out, *f);
    } else if (const auto* b = std::get_if<bool>(&v)) {
      out.push_back(static_cast<char>(Kind::Bool));
      out.push_back(static_cast<char>(*b ? 1 : 0));
    } else {
      const Vec3& p = std::get<Vec3>(v);
      if (!AllFinite(p)) {
        error = "observed vector not finite";
        return std::nullopt;
      }
      out.push_back(static_cast<char>(Kind::Vector));
      for (float c : p) PutFloat(out, c);
    }
  }
  // With no values the payload is 33 bytes (4 + 12 + 16 + 1); a vector adds the most, 13 bytes
  // with its kind.
  if (out.size() > kMaxStateBytes) {
    error = "state of " + std::to_string(out.size()) + " bytes, more than " + std::to_string(kMaxStateBytes);
    return std::nullopt;
  }
  return out;
}

std::optional<StateSample> ReadState(std::string_view data, std::string& error) {
  if (data.size() > kMaxStateBytes) {
    error = "state beyond " + std::to_string(kMaxStateBytes) + " bytes";
    return std::nullopt;
  }
  Cursor in(data);
  StateSample sample;
  uint32_t ms;
  if (!in.U32(ms) || !in.Floats(sample.position) || !in.Floats(sample.rotation)) {
    error = "short state, or a position or rotation that is not finite";
    return std::nullopt;
  }
  sample.serverMs = static_cast<int32_t>(ms);
  const auto& q = sample.rotation;
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // Written as a negated comparison so that NaN fails too. Finite components can still overflow
  // when squared, 1e20 for example, hence the isfinite test. A rotation that passes is kept as
  // read, not normalized.
  if (!(length > 1e-3f) || !std::isfinite(length)) {
    error = "rotation of no length";
    return std::nullopt;
  }
  uint8_t count;
  if (!in.U8(count) || count > kMaxObservedValues) {
    error = "no or too many observed values";
    return std::nullopt;
  }
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t kind;
    if (!in.U8(kind)) {
      error = "short state";
      return std::nullopt;
    }
    // Stays false when the kind byte matches no case, so an unknown kind is refused below.
    bool ok = false;
    switch (static_cast<Kind>(kind)) {
      case Kind::Int: {
        uint32_t n;
        ok = in.U32(n);
        if (ok) sample.values.emplace_back(static_cast<int32_t>(n));
        break;
      }
      case Kind::Float: {
        float f;
        ok = in.Float(f);
        if (ok) sample.values.emplace_back(f);
        break;
      }
      case Kind::Bool: {
        uint8_t b;
        ok = in.U8(b) && b <= 1;
        if (ok) sample.values.emplace_back(b == 1);
        break;
      }
      case Kind::Vector: {
        Vec3 p;
        ok = in.Floats(p);
        if (ok) sample.values.emplace_back(p);
        break;
      }
    }
    if (!ok) {
      error = "observed value " + std::to_string(i + 1) + " of an unknown kind, short or not finite";
      return std::nullopt;
    }
  }
  if (!in.AtEnd()) {
    error = "bytes after the last observed value";
    return std::nullopt;
  }
  return sample;
}

}  // namespace vantor::services::mp
