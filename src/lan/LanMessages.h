#pragma once
// The LAN messages, one encoder and one checked decoder per code. Decoders match the code the way
// the message's readers do (the whole int32 for hand-built messages, the low 8 bits for typed
// ones), read only what is there, and refuse what no honest peer sends: non-finite reals, enum
// values out of range, player ids other than 0 and 1, out-of-bounds positions. Axes and charges
// are clamped to their ranges. Bytes after the last field are ignored.
#include <optional>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "lan/LanCodec.h"

namespace vantor {

namespace lan {
inline constexpr float kPositionLimit = 1000.f;
inline constexpr size_t kRoomNameLimit = 64;
inline constexpr size_t kPasswordLimit = 64;
inline constexpr size_t kAddressLimit = 15;
inline constexpr int kLastScene = 11;
}  // namespace lan

// 0 HostPosition, 3 GuestPosition (UDP): one fighter's position, two decimals.
Bytes EncodePosition(NetFastEvent code, const engine::Vector3& position);
std::optional<engine::Vector3> DecodePosition(ByteView data, NetFastEvent code);

// 1 RoomData (UDP): the room advert, the record of the room screens (`e` is the code, always 1).
struct RoomData {
  int32_t e = static_cast<int32_t>(NetFastEvent::RoomData);
  std::string roomName;
  std::string password;
  std::string ip;
};
Bytes EncodeRoomData(const RoomData& room);
// All three strings are read before the code is looked at; nothing unless the code is 1.
std::optional<RoomData> DecodeRoomData(ByteView data);

// 2 GuestInputs (UDP).
struct GuestInputsMessage {
  float x = 0, y = 0;
  bool a = false, b = false, s = false;
};
Bytes EncodeGuestInputs(const GuestInputsMessage& inputs);
std::optional<GuestInputsMessage> DecodeGuestInputs(ByteView data);

// 6 JoinRoom, 7 RoomJoined, 8 RoomFull: the sender's own IPv4 address as text.
Bytes EncodeAddress(NetFastEvent code, std::string_view address);
std::optional<std::string> DecodeAddress(ByteView data, NetFastEvent code);
// A dotted quad of four numbers 0..255 (no leading signs or spaces).
bool IsDottedQuad(std::string_view text);

// 12, 13, 17-21: one float32 (seconds).
Bytes EncodeTime(NetFastEvent code, float seconds);
std::optional<float> DecodeTime(ByteView data, NetFastEvent code);

// 14 LagData: current and average lag, two decimals.
struct LagDataMessage {
  float current = 0, average = 0;
};
Bytes EncodeLagData(const LagDataMessage& lag);
std::optional<LagDataMessage> DecodeLagData(ByteView data);

// 15 Animation.
struct AnimationMessage {
  NetAnimation animation = NetAnimation::Movement;
  int32_t layer = 0;
  float transition = 0;  // 0..10
};
Bytes EncodeAnimation(const AnimationMessage& message);
std::optional<AnimationMessage> DecodeAnimation(ByteView data);

// 16 PlayersPositions (UDP): both fighters, two decimals.
struct PlayersPositionsMessage {
  engine::Vector3 host, guest;
};
Bytes EncodePlayersPositions(const PlayersPositionsMessage& message);
std::optional<PlayersPositionsMessage> DecodePlayersPositions(ByteView data);

// 22 Attack.
struct AttackMessage {
  AtkName attack = AtkName::BonfireAtk;
  int32_t id = 0;
  engine::Vector3 position;
  engine::Quaternion rotation;  // renormalised on receipt
  int32_t layer = 0;
  int32_t owner = 0;  // written; readers skip it
};
Bytes EncodeAttack(const AttackMessage& message);
std::optional<AttackMessage> DecodeAttack(ByteView data);

// 24 CreateFX.
struct CreateFxMessage {
  FxName effect = FxName::AirExplosion;
  engine::Vector3 position;
  engine::Quaternion rotation;
};
Bytes EncodeCreateFx(const CreateFxMessage& message);
std::optional<CreateFxMessage> DecodeCreateFx(ByteView data);

// 25 Unblock: a player id.
Bytes EncodePlayerId(NetFastEvent code, int32_t playerId);
std::optional<int32_t> DecodePlayerId(ByteView data, NetFastEvent code);

// 26 PlayerHp.
struct PlayerHpMessage {
  int32_t playerId = 0;
  float hp = 0;
};
Bytes EncodePlayerHp(const PlayerHpMessage& message);
std::optional<PlayerHpMessage> DecodePlayerHp(ByteView data);

// 28 SpecialCharge: the charges of fighters 0 and 1, clamped to 0..1.
struct SpecialChargeMessage {
  float charge0 = 0, charge1 = 0;
};
Bytes EncodeSpecialCharge(const SpecialChargeMessage& message);
std::optional<SpecialChargeMessage> DecodeSpecialCharge(ByteView data);

// 29 Score: points of fighters 0 and 1 (0..99).
struct ScoreMessage {
  int32_t points0 = 0, points1 = 0;
};
Bytes EncodeScore(const ScoreMessage& message);
std::optional<ScoreMessage> DecodeScore(ByteView data);

// 30 DrainSpecial.
struct DrainSpecialMessage {
  int32_t playerId = 0;
  float duration = 0;  // 0 < d <= 60
  int32_t specialIndex = 1;  // 1..2
};
Bytes EncodeDrainSpecial(const DrainSpecialMessage& message);
std::optional<DrainSpecialMessage> DecodeDrainSpecial(ByteView data);

// 33 ShieldBehavior.
struct ShieldBehaviorMessage {
  ShieldBehavior behavior = ShieldBehavior::Start;
  int32_t playerId = 0;
};
Bytes EncodeShieldBehavior(const ShieldBehaviorMessage& message);
std::optional<ShieldBehaviorMessage> DecodeShieldBehavior(ByteView data);

// Typed messages with checked values.
// 4 StartCounter: a finite host time.
Bytes EncodeStartCounter(float hostTime);
std::optional<float> DecodeStartCounter(ByteView data);
// 9 SceneChange (0..11), 10 GuestCharacterSelected (a CharacterName), 23 DestroyAtk (any id),
// 44-46 earth prison (a player id): one Int.
Bytes EncodeTypedInt(NetFastEvent code, int32_t value);
std::optional<int32_t> DecodeTypedInt(ByteView data, NetFastEvent code);
// 11 HostCharacterSelected: the four values as sent (the selection reader checks stage, speed
// and length and falls back to its defaults).
struct HostCharacterSelectedMessage {
  CharacterName character = CharacterName::Sora;
  int32_t stage = 0, gameSpeed = 0, battleLength = 0;
};
Bytes EncodeHostCharacterSelected(const HostCharacterSelectedMessage& message);
std::optional<HostCharacterSelectedMessage> DecodeHostCharacterSelected(ByteView data);

}  // namespace vantor
