#pragma once
// The battle scene's shared input record: stick position and the three buttons. The input
// reader owns one record and hands that same record to every listener every frame; LAN play
// copies it (Clone) and compares copies (Equals).
#include <memory>

namespace vantor {

struct InputSet {
  float x = 0.f;  // -1 (left) .. 1 (right)
  float y = 0.f;  // -1 (back) .. 1 (forward)
  bool a = false;  // attack button held
  bool b = false;  // B button held (block or dodge, the flag "Jump")
  bool s = false;  // special button held

  // All five values equal; false when `other` is null.
  bool Equals(const InputSet* other) const {
    return other && other->x == x && other->y == y && other->a == a && other->b == b && other->s == s;
  }
  std::shared_ptr<InputSet> Clone() const { return std::make_shared<InputSet>(*this); }
};

}  // namespace vantor
