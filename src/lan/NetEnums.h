#pragma once
// The enums of LAN play. Those that travel in payloads keep their wire values; the name tables
// of the template and animation enums turn values into the names of templates and states.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// The message code: the first int32 of every LAN payload.
enum class NetFastEvent : uint8_t {
  HostPosition = 0,
  RoomData = 1,
  GuestInputs = 2,
  GuestPosition = 3,
  StartCounter = 4,
  Timer = 5,
  JoinRoom = 6,
  RoomJoined = 7,
  RoomFull = 8,
  SceneChange = 9,
  GuestCharacterSelected = 10,
  HostCharacterSelected = 11,
  LagPulse = 12,
  SecondLagPulse = 13,
  LagData = 14,
  Animation = 15,
  PlayersPositions = 16,
  T1 = 17,
  T2 = 18,
  T3 = 19,
  T4 = 20,
  offsetTimer = 21,
  Attack = 22,
  DestroyAtk = 23,
  CreateFX = 24,
  Unblock = 25,
  PlayerHp = 26,
  AskForRoom = 27,
  SpecialCharge = 28,
  Score = 29,
  DrainSpecial = 30,
  PlayAgain = 31,
  TimeOut = 32,
  ShieldBehavior = 33,
  TCPTest = 34,
  UDPTest = 35,
  TCPHostTest = 36,
  TCPGuestTest = 37,
  UDPHostTest = 38,
  UDPGuestTest = 39,
  GoToCharacterSelection = 40,
  SyncTimers = 41,
  CleanPlayerFXs = 42,
  CloseConnection = 43,
  CloseEarthPrison = 44,
  CreateEarthPrison = 45,
  BreakEarthPrison = 46,
};
inline constexpr int kNetFastEventCount = 47;

// The kinds of fields of a typed message.
enum class ParamType : uint8_t { Int = 0, Float = 1, String = 2, Bool = 3, Double = 4 };

// Fighters as messages 10 and 11 carry them. CharacterEnum (the fighter dressing order) swaps the
// last two; convert between them by name, never by number.
enum class CharacterName : int32_t { Sora = 0, Aura = 1, Vinea = 2, Eliot = 3, Diana = 4, Ren = 5, Rina = 6, Amon = 7 };
enum class CharacterEnum : int32_t { Sora = 0, Aura = 1, Vinea = 2, Eliot = 3, Diana = 4, Ren = 5, Amon = 6, Rina = 7 };
inline constexpr int kCharacterCount = 8;

enum class PlayerElement : uint8_t { Fire = 0, Water = 1, Earth = 2, Air = 3 };
enum class ShieldBehavior : int32_t { Start = 0, Finish = 1, Hit = 2, Break = 3 };
enum class AtkEffect : int32_t { None = 0, LeftAtk = 1, RightAtk = 2, Freeze = 3, Hit3 = 4, EarthStun = 5 };

// Effect templates (message 24); the member's name is the template's name.
enum class FxName : uint8_t {
  AirExplosion, AirExplosionLong, AirExplosionBig, IceExplotionSmall, WaterExplotionSmall,
  WaterExplotionShieldRight, WaterExplotionShieldLeft, BigWaterExplotion, WaterExplotion,
  IceExplotion, IceShieldExplotion, BigRockExplotion_LM, RockExplotion_LM, FireExplosion,
  BigFireExplosion, BonfireExplotion_LM, FireWallExplosion, FireSpecialExplotion_LM,
  FireCircleExplotion_LM,
};
inline constexpr int kFxNameCount = 19;

// Attack templates (message 22); the member's name is the template's name.
enum class AtkName : uint8_t {
  BonfireAtk, BasicAirAtk, BasicAirAtk2, UpAirAtk, UpAirAtk2, DownAirAtk, DownAirAtk2, RightAirAtk,
  RightAirAtk2, LeftAirAtk, LeftAirAtk2, BasicWaterAtk, BasicWaterAtk2, UpWaterAtk, UpWaterAtk2a,
  UpWaterAtk2b, DownWaterAtk, DownWaterAtk2, RightWaterAtk, RightWaterAtk2, LeftWaterAtk,
  LeftWaterAtk2, LandAirAtk, LandWaterAtk, LandEarthAtk, BasicEarthAtk, BasicEarthAtk2, UpEarthAtk,
  UpEarthAtk2, DownEarthAtk, DownEarthAtk2, LeftEarthAtk, LeftEarthAtk2, RightEarthAtk,
  RightEarthAtk2, EarthSpecial_LM, SpecialAirAtkLow, SpecialAirTwisterAtk, SpecialWaterAtk1,
  SpecialWaterAtk2, SpecialWaterAtk3, SpecialWaterAtk4, SpecialWaterAtk5, BasicFireAtk,
  BasicFireAtk2, UpFireAtk, UpFireAtk2, UpFireAtk3, DownFireAtk, DownFireAtk2, LeftFireAtk,
  LeftFireAtk2, RightFireAtk, RightFireAtk2, SpecialFireAtk, LandFireAtk,
};
inline constexpr int kAtkNameCount = 56;

// Fighter animation states (message 15); the member's name is the state's name.
enum class NetAnimation : uint8_t {
  Movement, WaterMovement, AirMovement, EarthMovement, FireMovement, Roll, BackFlip, AirJumpL,
  AirJumpR, AirBlock, AirBlockHit, AirBasicAttack1, AirBasicAttack2, AirRightAttack1,
  AirRightAttack2, AirLeftAttack1, AirLeftAttack2, AirDownAttack1, AirDownAttack2, AirUpAttack1,
  AirUpAttack2, WaterJumpL, WaterJumpR, WaterBlock, WaterBlockHit, WaterBasicAttack1,
  WaterBasicAttack2, WaterRightAttack1, WaterRightAttack2, WaterLeftAttack1, WaterLeftAttack2,
  WaterDownAttack1, WaterDownAttack2, WaterUpAttack1, WaterUpAttack2, WaterSpecial, EarthJumpL,
  EarthJumpR, EarthBlock, EarthBlockHit, EarthBasicAttack1, EarthBasicAttack2, EarthRightAttack1,
  EarthRightAttack2, EarthLeftAttack1, EarthLeftAttack2, EarthDownAttack1, EarthDownAttack2,
  EarthUpAttack1, EarthUpAttack2, EarthSpecial, Hit0, Hit1, Hit2, Hit3, BackHit, RightHit, LeftHit,
  RightHit2, LeftHit2, Fall, Land, Awakening, AirSpecial, SoraVictory, AuraVictory, VineaVictory,
  EliotVictory, DianaVictory, RenVictory, RinaVictory, AmonVictory, HitFlip, Freeze,
  EarthPrisonFree, FireJumpL, FireJumpR, FireBlock, FireBlockHit, FireBasicAttack1,
  FireBasicAttack2, FireRightAttack1, FireRightAttack2, FireLeftAttack1, FireLeftAttack2,
  FireDownAttack1, FireDownAttack2, FireUpAttack1, FireUpAttack2, FireSpecial,
};
inline constexpr int kNetAnimationCount = 90;

// Declared with the LAN types; no message carries them.
enum class JumpType : uint8_t { Left = 0, Right = 1, Forward = 2, Backward = 3 };
enum class NetEvent : uint8_t { Room = 0, Host = 1, Guest = 2 };
enum class GuestMessageType : uint8_t { CharacterSelected = 0, SceneChange = 1, GuestInputs = 2 };
enum class RoomMessageType : uint8_t { JoinRoom = 0, RoomJoined = 1, RoomFull = 2 };
enum class HostMessageType : uint8_t {
  StartGame = 0, SceneChange = 1, StartCounter = 2, CreateCharacters = 3, HostPosition = 4, GuestPosition = 5,
};

// Names of the members, and the member of a name (nothing for an unknown name or value).
std::string_view NetFastEventName(int32_t code);
std::string_view ParamTypeName(int kind);
std::string_view CharacterNameName(CharacterName value);
std::optional<CharacterName> CharacterNameFromString(std::string_view name);
std::string_view CharacterEnumName(CharacterEnum value);
std::optional<CharacterEnum> CharacterEnumFromString(std::string_view name);
std::string_view FxNameName(FxName value);
std::optional<FxName> FxNameFromString(std::string_view name);
std::string_view AtkNameName(AtkName value);
std::optional<AtkName> AtkNameFromString(std::string_view name);
std::string_view NetAnimationName(NetAnimation value);
std::optional<NetAnimation> NetAnimationFromString(std::string_view name);

}  // namespace vantor
