#pragma once
// The battle's two sides, named once. The host side is the player's own fighter against the
// computer (player 1's online): layer 9 ("Player") and the tag "HostPlayer". The guest side is
// the computer's fighter (player 2's online): layer 8 ("Enemy") and the tag "GuestPlayer". A
// fighter takes its side's layer and tag from its side marker (HostPlayer, GuestPlayer) on the
// marker's first frame; attacks take their owner's layer, so side tests compare layers.
namespace engine {
class Object;
}  // namespace engine

namespace vantor {

inline constexpr int kHostLayer = 9;
inline constexpr int kGuestLayer = 8;
// The attack layers: 11 ("PlayerAtk") for the host side's attacks, 10 ("EnemyAtk") the guest's.
inline constexpr int kHostAttackLayer = 11;
inline constexpr int kGuestAttackLayer = 10;
inline constexpr const char* kHostTag = "HostPlayer";
inline constexpr const char* kGuestTag = "GuestPlayer";

// The fighter that carries the host-side (guest-side) marker; nothing while none does.
engine::Object* HostFighter();
engine::Object* GuestFighter();

// The marked fighter of the other side from `fighter`; nothing when `fighter` carries neither
// marker or the other side has no fighter.
engine::Object* OpponentOf(const engine::Object& fighter);

// The marked fighter of the side that does not own `layer`: the guest's for the host layer, the
// host's for any other.
engine::Object* OpponentOfLayer(int layer);

}  // namespace vantor
