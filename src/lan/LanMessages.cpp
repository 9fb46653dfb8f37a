/*
 * Turns each LAN message into bytes and back. Most encoders chain a code and its fields onto a
 * LanWriter, and their decoders match the code first, then read the fields in the same order from
 * a LanReader. The typed messages near the end go through CreateMessage and ParseMessage instead.
 * A decoder returns an empty optional when a field is missing or fails its check, so a caller gets
 * a whole message or nothing. The order of fields in an encoder is the wire format, so it must
 * change together with its decoder. Nothing is kept between calls.
 */
#include "lan/LanMessages.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

using engine::Quaternion;
using engine::Vector3;

bool Finite(float v) { return std::isfinite(v); }
// The limit holds for each axis on its own and is inclusive: 1000 and -1000 pass, 1000.5 does not.
bool InBounds(float v) { return Finite(v) && std::fabs(v) <= lan::kPositionLimit; }
bool IsPlayerId(int32_t id) { return id == 0 || id == 1; }

// A reader positioned after a hand-built code (the whole int32 must match).
std::optional<LanReader> HandBuilt(ByteView data, NetFastEvent code) {
  if (!HasCode(data, code)) return std::nullopt;
  LanReader reader(data);
  // Steps over the code that HasCode has just matched, so the caller's next read gives the first
  // field.
  reader.Int();
  return reader;
}

std::optional<Vector3> ReadVector(LanReader& r) {
  // Initialisers in one declaration run left to right, which keeps the reads in wire order. The
  // same reads written as function arguments would have no fixed order.
  auto x = r.Float(), y = r.Float(), z = r.Float();
  // The presence tests come first because the values may be dereferenced only once all three
  // exist.
  if (!x || !y || !z || !InBounds(*x) || !InBounds(*y) || !InBounds(*z)) return std::nullopt;
  return Vector3{*x, *y, *z};
}

std::optional<Quaternion> ReadRotation(LanReader& r) {
  auto x = r.Float(), y = r.Float(), z = r.Float(), w = r.Float();
  if (!x || !y || !z || !w || !Finite(*x) || !Finite(*y) || !Finite(*z) || !Finite(*w)) return std::nullopt;
  // Summed in double because the square of a large finite float, such as 1e30, would overflow a
  // float.
  double length = std::sqrt(double(*x) * *x + double(*y) * *y + double(*z) * *z + double(*w) * *w);
  // A length near zero gives no direction to scale, so it is refused before the division below.
  // Writing the test as not-greater also catches NaN.
  if (!(length > 1e-6) || !std::isfinite(length)) return std::nullopt;
  // A unit rotation (every honest sender's) is kept bit for bit; anything else is scaled to one.
  if (std::fabs(length - 1.0) <= 1e-3) return Quaternion{*x, *y, *z, *w};
  // Divides by the length: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
  auto n = [&](float v) { return static_cast<float>(v / length); };
  return Quaternion{n(*x), n(*y), n(*z), n(*w)};
}

// Keeps full float precision, for attacks and effects; the position messages use WriteRounded.
void WriteVector(LanWriter& w, const Vector3& v) { w.Float(v.x).Float(v.y).Float(v.z); }
void WriteRounded(LanWriter& w, const Vector3& v) {
  w.Float(TwoDecimals(v.x)).Float(TwoDecimals(v.y)).Float(TwoDecimals(v.z));
}
void WriteRotation(LanWriter& w, const Quaternion& q) { w.Float(q.x).Float(q.y).Float(q.z).Float(q.w); }

}  // namespace

Bytes EncodePosition(NetFastEvent code, const Vector3& position) {
  LanWriter w;
  w.Code(code);
  WriteRounded(w, position);
  return w.Take();
}

// The caller names the code it expects, so a host position offered as a guest position gives
// nothing.
std::optional<Vector3> DecodePosition(ByteView data, NetFastEvent code) {
  auto r = HandBuilt(data, code);
  if (!r) return std::nullopt;
  return ReadVector(*r);
}

Bytes EncodeRoomData(const RoomData& room) {
  // The code comes from the enum, not from room.e, and the strings are written at the length they
  // have. The length limits are applied on the reading side.
  return LanWriter().Code(NetFastEvent::RoomData).String(room.roomName).String(room.password).String(room.ip).Take();
}

std::optional<RoomData> DecodeRoomData(ByteView data) {
  LanReader r(data);
  // Read here rather than through HandBuilt, because the value is also stored in the record's e.
  auto code = r.Int();
  auto name = r.String(lan::kRoomNameLimit);
  auto password = r.String(lan::kPasswordLimit);
  auto ip = r.String(lan::kAddressLimit);
  if (!code || !name || !password || !ip || *code != static_cast<int32_t>(NetFastEvent::RoomData))
    return std::nullopt;
  // The optionals are not used again, so their strings are moved out instead of copied.
  return RoomData{*code, std::move(*name), std::move(*password), std::move(*ip)};
}

Bytes EncodeGuestInputs(const GuestInputsMessage& in) {
  return LanWriter()
      .Code(NetFastEvent::GuestInputs)
      .Float(TwoDecimals(in.x))
      .Float(TwoDecimals(in.y))
      .Bool(in.a)
      .Bool(in.b)
      .Bool(in.s)
      .Take();
}

std::optional<GuestInputsMessage> DecodeGuestInputs(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::GuestInputs);
  if (!r) return std::nullopt;
  auto x = r->Float(), y = r->Float();
  auto a = r->Bool(), b = r->Bool(), s = r->Bool();
  // The finite test must come before the clamp: std::clamp returns NaN unchanged, since both of
  // its comparisons are false, and would turn infinity into a plausible 1.
  if (!x || !y || !a || !b || !s || !Finite(*x) || !Finite(*y)) return std::nullopt;
  // An axis beyond its range is pulled in rather than refused: 1.5 becomes 1, and -0.25 stays as
  // it is.
  return GuestInputsMessage{std::clamp(*x, -1.f, 1.f), std::clamp(*y, -1.f, 1.f), *a, *b, *s};
}

bool IsDottedQuad(std::string_view text) {
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t start = i;
    // At most three digits are taken, so value stays at or below 999 and cannot overflow. In
    // "1234.1.1.1" the fourth digit is left over and then fails the dot test.
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) value = value * 10 + (text[i++] - '0');
    // No digit taken means an empty number, as in "1..2.3".
    if (i == start || value > 255) return false;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  // Text left after the fourth number, such as the last dot of "1.2.3.4.", makes the whole address
  // fail.
  return i == text.size();
}

Bytes EncodeAddress(NetFastEvent code, std::string_view address) { return LanWriter().Code(code).String(address).Take(); }

std::optional<std::string> DecodeAddress(ByteView data, NetFastEvent code) {
  auto r = HandBuilt(data, code);
  if (!r) return std::nullopt;
  return r->String(lan::kAddressLimit);
}

Bytes EncodeTime(NetFastEvent code, float seconds) { return LanWriter().Code(code).Float(seconds).Take(); }

std::optional<float> DecodeTime(ByteView data, NetFastEvent code) {
  auto r = HandBuilt(data, code);
  if (!r) return std::nullopt;
  auto t = r->Float();
  // Negative times pass; only a missing or non-finite value is refused.
  if (!t || !Finite(*t)) return std::nullopt;
  return *t;
}

Bytes EncodeLagData(const LagDataMessage& lag) {
  return LanWriter().Code(NetFastEvent::LagData).Float(TwoDecimals(lag.current)).Float(TwoDecimals(lag.average)).Take();
}

std::optional<LagDataMessage> DecodeLagData(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::LagData);
  if (!r) return std::nullopt;
  auto current = r->Float(), average = r->Float();
  if (!current || !average || !Finite(*current) || !Finite(*average)) return std::nullopt;
  return LagDataMessage{*current, *average};
}

Bytes EncodeAnimation(const AnimationMessage& m) {
  return LanWriter().Code(NetFastEvent::Animation).Int(static_cast<int32_t>(m.animation)).Int(m.layer).Float(m.transition).Take();
}

std::optional<AnimationMessage> DecodeAnimation(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::Animation);
  if (!r) return std::nullopt;
  auto animation = r->Int(), layer = r->Int();
  auto transition = r->Float();
  if (!animation || !layer || !transition) return std::nullopt;
  // Checked before the cast below, so that the enum holds only indexes from 0 to
  // kNetAnimationCount - 1.
  if (*animation < 0 || *animation >= kNetAnimationCount) return std::nullopt;
  // Both ends are allowed, so a transition of 0 or 10 passes. The layer is handed on without a
  // range check.
  if (!Finite(*transition) || *transition < 0.f || *transition > 10.f) return std::nullopt;
  return AnimationMessage{static_cast<NetAnimation>(*animation), *layer, *transition};
}

Bytes EncodePlayersPositions(const PlayersPositionsMessage& m) {
  LanWriter w;
  w.Code(NetFastEvent::PlayersPositions);
  WriteRounded(w, m.host);
  WriteRounded(w, m.guest);
  return w.Take();
}

std::optional<PlayersPositionsMessage> DecodePlayersPositions(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::PlayersPositions);
  if (!r) return std::nullopt;
  auto host = ReadVector(*r);
  // Read even when the host vector was refused; the test after it then drops the message as a
  // whole, so one fighter's position is never returned without the other's.
  auto guest = ReadVector(*r);
  if (!host || !guest) return std::nullopt;
  return PlayersPositionsMessage{*host, *guest};
}

Bytes EncodeAttack(const AttackMessage& m) {
  LanWriter w;
  w.Code(NetFastEvent::Attack).Int(static_cast<int32_t>(m.attack)).Int(m.id);
  WriteVector(w, m.position);
  WriteRotation(w, m.rotation);
  // Layer and owner follow the rotation, and DecodeAttack reads them from the same place.
  w.Int(m.layer).Int(m.owner);
  return w.Take();
}

std::optional<AttackMessage> DecodeAttack(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::Attack);
  if (!r) return std::nullopt;
  auto attack = r->Int(), id = r->Int();
  auto position = ReadVector(*r);
  auto rotation = ReadRotation(*r);
  auto layer = r->Int(), owner = r->Int();
  // The owner has to be present too: a message that stops after the layer is refused. The id,
  // layer and owner may hold any int32.
  if (!attack || !id || !position || !rotation || !layer || !owner) return std::nullopt;
  if (*attack < 0 || *attack >= kAtkNameCount) return std::nullopt;
  return AttackMessage{static_cast<AtkName>(*attack), *id, *position, *rotation, *layer, *owner};
}

Bytes EncodeCreateFx(const CreateFxMessage& m) {
  LanWriter w;
  w.Code(NetFastEvent::CreateFX).Int(static_cast<int32_t>(m.effect));
  WriteVector(w, m.position);
  WriteRotation(w, m.rotation);
  return w.Take();
}

std::optional<CreateFxMessage> DecodeCreateFx(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::CreateFX);
  if (!r) return std::nullopt;
  auto effect = r->Int();
  auto position = ReadVector(*r);
  auto rotation = ReadRotation(*r);
  // The effect index is tested for presence before its range, and the range before the cast.
  if (!effect || !position || !rotation || *effect < 0 || *effect >= kFxNameCount) return std::nullopt;
  return CreateFxMessage{static_cast<FxName>(*effect), *position, *rotation};
}

Bytes EncodePlayerId(NetFastEvent code, int32_t playerId) { return LanWriter().Code(code).Int(playerId).Take(); }

std::optional<int32_t> DecodePlayerId(ByteView data, NetFastEvent code) {
  auto r = HandBuilt(data, code);
  if (!r) return std::nullopt;
  auto id = r->Int();
  if (!id || !IsPlayerId(*id)) return std::nullopt;
  return *id;
}

Bytes EncodePlayerHp(const PlayerHpMessage& m) {
  return LanWriter().Code(NetFastEvent::PlayerHp).Int(m.playerId).Float(m.hp).Take();
}

std::optional<PlayerHpMessage> DecodePlayerHp(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::PlayerHp);
  if (!r) return std::nullopt;
  auto id = r->Int();
  auto hp = r->Float();
  // The hit points need only be finite; they are neither clamped nor checked for sign.
  if (!id || !hp || !IsPlayerId(*id) || !Finite(*hp)) return std::nullopt;
  return PlayerHpMessage{*id, *hp};
}

Bytes EncodeSpecialCharge(const SpecialChargeMessage& m) {
  return LanWriter().Code(NetFastEvent::SpecialCharge).Float(m.charge0).Float(m.charge1).Take();
}

std::optional<SpecialChargeMessage> DecodeSpecialCharge(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::SpecialCharge);
  if (!r) return std::nullopt;
  auto c0 = r->Float(), c1 = r->Float();
  if (!c0 || !c1 || !Finite(*c0) || !Finite(*c1)) return std::nullopt;
  // Charges are pulled into range, so 1.2 becomes 1 and -0.1 becomes 0.
  return SpecialChargeMessage{std::clamp(*c0, 0.f, 1.f), std::clamp(*c1, 0.f, 1.f)};
}

Bytes EncodeScore(const ScoreMessage& m) { return LanWriter().Code(NetFastEvent::Score).Int(m.points0).Int(m.points1).Take(); }

std::optional<ScoreMessage> DecodeScore(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::Score);
  if (!r) return std::nullopt;
  auto p0 = r->Int(), p1 = r->Int();
  // Unlike charges, points out of range are refused, not clamped: 99 passes and 100 drops the
  // message.
  if (!p0 || !p1 || *p0 < 0 || *p0 > 99 || *p1 < 0 || *p1 > 99) return std::nullopt;
  return ScoreMessage{*p0, *p1};
}

Bytes EncodeDrainSpecial(const DrainSpecialMessage& m) {
  return LanWriter().Code(NetFastEvent::DrainSpecial).Int(m.playerId).Float(m.duration).Int(m.specialIndex).Take();
}

std::optional<DrainSpecialMessage> DecodeDrainSpecial(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::DrainSpecial);
  if (!r) return std::nullopt;
  auto id = r->Int();
  auto duration = r->Float();
  auto index = r->Int();
  if (!id || !duration || !index || !IsPlayerId(*id)) return std::nullopt;
  // A duration of exactly 0 is refused and exactly 60 is accepted; the index must be 1 or 2.
  if (!Finite(*duration) || !(*duration > 0.f) || *duration > 60.f || *index < 1 || *index > 2) return std::nullopt;
  return DrainSpecialMessage{*id, *duration, *index};
}

Bytes EncodeShieldBehavior(const ShieldBehaviorMessage& m) {
  return LanWriter().Code(NetFastEvent::ShieldBehavior).Int(static_cast<int32_t>(m.behavior)).Int(m.playerId).Take();
}

std::optional<ShieldBehaviorMessage> DecodeShieldBehavior(ByteView data) {
  auto r = HandBuilt(data, NetFastEvent::ShieldBehavior);
  if (!r) return std::nullopt;
  auto behavior = r->Int(), id = r->Int();
  // The bound is a literal, so a ShieldBehavior value above 3 would be refused until it is raised.
  if (!behavior || !id || *behavior < 0 || *behavior > 3 || !IsPlayerId(*id)) return std::nullopt;
  return ShieldBehaviorMessage{static_cast<ShieldBehavior>(*behavior), *id};
}

Bytes EncodeStartCounter(float hostTime) { return CreateMessage(NetFastEvent::StartCounter, {NetValue(hostTime)}); }

std::optional<float> DecodeStartCounter(ByteView data) {
  auto values = ParseMessage(data, NetFastEvent::StartCounter, {ParamType::Float});
  // The count is checked before front(), which is undefined on an empty list.
  if (!values || values->size() != 1) return std::nullopt;
  return std::get<float>(values->front());
}

Bytes EncodeTypedInt(NetFastEvent code, int32_t value) { return CreateMessage(code, {NetValue(value)}); }

std::optional<int32_t> DecodeTypedInt(ByteView data, NetFastEvent code) {
  auto values = ParseMessage(data, code, {ParamType::Int});
  if (!values || values->size() != 1) return std::nullopt;
  int32_t v = std::get<int32_t>(values->front());
  // The range depends on the code. A code without a case here, such as DestroyAtk, accepts any
  // int32, so a new typed message that needs a limit must get its own case.
  switch (code) {
    case NetFastEvent::SceneChange:
      // The last scene is itself valid, hence the > here, while the character count below is one
      // past the last valid value and needs >=.
      if (v < 0 || v > lan::kLastScene) return std::nullopt;
      break;
    case NetFastEvent::GuestCharacterSelected:
      if (v < 0 || v >= kCharacterCount) return std::nullopt;
      break;
    case NetFastEvent::CloseEarthPrison:
    case NetFastEvent::CreateEarthPrison:
    case NetFastEvent::BreakEarthPrison:
      if (!IsPlayerId(v)) return std::nullopt;
      break;
    default:
      break;
  }
  return v;
}

Bytes EncodeHostCharacterSelected(const HostCharacterSelectedMessage& m) {
  // The character is cast to int32 to match the four Int parameters that
  // DecodeHostCharacterSelected asks for.
  return CreateMessage(NetFastEvent::HostCharacterSelected,
                       {NetValue(static_cast<int32_t>(m.character)), NetValue(m.stage), NetValue(m.gameSpeed),
                        NetValue(m.battleLength)});
}

std::optional<HostCharacterSelectedMessage> DecodeHostCharacterSelected(ByteView data) {
  auto values = ParseMessage(data, NetFastEvent::HostCharacterSelected,
                             {ParamType::Int, ParamType::Int, ParamType::Int, ParamType::Int});
  if (!values || values->size() != 4) return std::nullopt;
  int32_t character = std::get<int32_t>((*values)[0]);
  // Only the character is checked, because it becomes an enum; stage, speed and length are
  // returned as received.
  if (character < 0 || character >= kCharacterCount) return std::nullopt;
  return HostCharacterSelectedMessage{static_cast<CharacterName>(character), std::get<int32_t>((*values)[1]),
                                      std::get<int32_t>((*values)[2]), std::get<int32_t>((*values)[3])};
}

}  // namespace vantor
