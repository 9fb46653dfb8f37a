/*
 * Converts LAN enum values to their names and back through one constant table for each enum. A
 * value is the index into its table, so NameAt is a bounds-checked lookup and FromName a search
 * that returns the index as the enum. The public functions only choose the table. The tables hold
 * no numbers of their own, so their order must match the enums in the header exactly.
 */
#include "lan/NetEnums.h"

#include <array>

namespace vantor {

namespace {

// Indexed by message code: "HostPosition" is 0 and "BreakEarthPrison" is 46. A new code needs its
// entry at the same position here, a larger array size and a larger kNetFastEventCount.
constexpr std::array<std::string_view, 47> kNetFastEventNames = {
    "HostPosition", "RoomData", "GuestInputs", "GuestPosition", "StartCounter", "Timer",
    "JoinRoom", "RoomJoined", "RoomFull", "SceneChange", "GuestCharacterSelected",
    "HostCharacterSelected", "LagPulse", "SecondLagPulse", "LagData", "Animation",
    "PlayersPositions", "T1", "T2", "T3", "T4", "offsetTimer", "Attack", "DestroyAtk",
    "CreateFX", "Unblock", "PlayerHp", "AskForRoom", "SpecialCharge", "Score", "DrainSpecial",
    "PlayAgain", "TimeOut", "ShieldBehavior", "TCPTest", "UDPTest", "TCPHostTest",
    "TCPGuestTest", "UDPHostTest", "UDPGuestTest", "GoToCharacterSelection", "SyncTimers",
    "CleanPlayerFXs", "CloseConnection", "CloseEarthPrison", "CreateEarthPrison",
    "BreakEarthPrison",
};

constexpr std::array<std::string_view, 8> kCharacterNameNames = {
    "Sora", "Aura", "Vinea", "Eliot", "Diana", "Ren", "Rina", "Amon",
};

// Differs from the table above in its last two entries: index 6 is "Amon" here and "Rina" there.
// Going by name, CharacterName::Rina (6) gives "Rina", which gives CharacterEnum::Rina (7); a
// plain cast would turn Rina into Amon.
constexpr std::array<std::string_view, 8> kCharacterEnumNames = {
    "Sora", "Aura", "Vinea", "Eliot", "Diana", "Ren", "Amon", "Rina",
};

// The spellings, "Explotion" and "Explosion" alike, are the template names themselves, so
// correcting one here would break lookups by that name.
constexpr std::array<std::string_view, 19> kFxNames = {
    "AirExplosion", "AirExplosionLong", "AirExplosionBig", "IceExplotionSmall",
    "WaterExplotionSmall", "WaterExplotionShieldRight", "WaterExplotionShieldLeft",
    "BigWaterExplotion", "WaterExplotion", "IceExplotion", "IceShieldExplotion",
    "BigRockExplotion_LM", "RockExplotion_LM", "FireExplosion", "BigFireExplosion",
    "BonfireExplotion_LM", "FireWallExplosion", "FireSpecialExplotion_LM",
    "FireCircleExplotion_LM",
};

// The enum gives no explicit numbers, so position decides: "BonfireAtk" is 0, "LandAirAtk" 22 and
// "LandFireAtk" 55. Inserting an entry in the middle renumbers the ones after it, and both phones
// must agree on the numbers; appending keeps the old ones.
constexpr std::array<std::string_view, 56> kAtkNames = {
    "BonfireAtk", "BasicAirAtk", "BasicAirAtk2", "UpAirAtk", "UpAirAtk2", "DownAirAtk",
    "DownAirAtk2", "RightAirAtk", "RightAirAtk2", "LeftAirAtk", "LeftAirAtk2", "BasicWaterAtk",
    "BasicWaterAtk2", "UpWaterAtk", "UpWaterAtk2a", "UpWaterAtk2b", "DownWaterAtk",
    "DownWaterAtk2", "RightWaterAtk", "RightWaterAtk2", "LeftWaterAtk", "LeftWaterAtk2",
    "LandAirAtk", "LandWaterAtk", "LandEarthAtk", "BasicEarthAtk", "BasicEarthAtk2",
    "UpEarthAtk", "UpEarthAtk2", "DownEarthAtk", "DownEarthAtk2", "LeftEarthAtk",
    "LeftEarthAtk2", "RightEarthAtk", "RightEarthAtk2", "EarthSpecial_LM", "SpecialAirAtkLow",
    "SpecialAirTwisterAtk", "SpecialWaterAtk1", "SpecialWaterAtk2", "SpecialWaterAtk3",
    "SpecialWaterAtk4", "SpecialWaterAtk5", "BasicFireAtk", "BasicFireAtk2", "UpFireAtk",
    "UpFireAtk2", "UpFireAtk3", "DownFireAtk", "DownFireAtk2", "LeftFireAtk", "LeftFireAtk2",
    "RightFireAtk", "RightFireAtk2", "SpecialFireAtk", "LandFireAtk",
};

// The eight victory states run from 64 to 71 in the order of CharacterName, not CharacterEnum:
// "RinaVictory" is 64 + 6 and "AmonVictory" 64 + 7. The states of one element are not all together
// either; "AirSpecial" is 63, far from the other air attacks.
constexpr std::array<std::string_view, 90> kNetAnimationNames = {
    "Movement", "WaterMovement", "AirMovement", "EarthMovement", "FireMovement", "Roll",
    "BackFlip", "AirJumpL", "AirJumpR", "AirBlock", "AirBlockHit", "AirBasicAttack1",
    "AirBasicAttack2", "AirRightAttack1", "AirRightAttack2", "AirLeftAttack1", "AirLeftAttack2",
    "AirDownAttack1", "AirDownAttack2", "AirUpAttack1", "AirUpAttack2", "WaterJumpL",
    "WaterJumpR", "WaterBlock", "WaterBlockHit", "WaterBasicAttack1", "WaterBasicAttack2",
    "WaterRightAttack1", "WaterRightAttack2", "WaterLeftAttack1", "WaterLeftAttack2",
    "WaterDownAttack1", "WaterDownAttack2", "WaterUpAttack1", "WaterUpAttack2", "WaterSpecial",
    "EarthJumpL", "EarthJumpR", "EarthBlock", "EarthBlockHit", "EarthBasicAttack1",
    "EarthBasicAttack2", "EarthRightAttack1", "EarthRightAttack2", "EarthLeftAttack1",
    "EarthLeftAttack2", "EarthDownAttack1", "EarthDownAttack2", "EarthUpAttack1",
    "EarthUpAttack2", "EarthSpecial", "Hit0", "Hit1", "Hit2", "Hit3", "BackHit", "RightHit",
    "LeftHit", "RightHit2", "LeftHit2", "Fall", "Land", "Awakening", "AirSpecial", "SoraVictory",
    "AuraVictory", "VineaVictory", "EliotVictory", "DianaVictory", "RenVictory", "RinaVictory",
    "AmonVictory", "HitFlip", "Freeze", "EarthPrisonFree", "FireJumpL", "FireJumpR", "FireBlock",
    "FireBlockHit", "FireBasicAttack1", "FireBasicAttack2", "FireRightAttack1",
    "FireRightAttack2", "FireLeftAttack1", "FireLeftAttack2", "FireDownAttack1",
    "FireDownAttack2", "FireUpAttack1", "FireUpAttack2", "FireSpecial",
};

// Indexed by ParamType, so "Double" is 4.
constexpr std::array<std::string_view, 5> kParamTypeNames = {
    "Int", "Float", "String", "Bool", "Double",
};

// The value comes in as int64_t, so enums of either underlying type and raw int32 codes fit
// without loss, and negative ones can be refused before the cast to size_t would make them huge.
template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int64_t value) {
  // For the 47 event names, 46 gives the last one, while -1 and 47 give an empty view. The views
  // point at string literals, so callers may keep them.
  return value >= 0 && value < static_cast<int64_t>(N) ? names[static_cast<size_t>(value)] : std::string_view{};
}

// Enum cannot be deduced from the arguments, so each caller names it; pairing it with another
// enum's table would compile and return wrong members.
template <class Enum, size_t N>
std::optional<Enum> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
  // A linear search with exact, case-sensitive comparison: "sora" does not match "Sora". The
  // tables have at most 90 entries.
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Enum>(i);
  return std::nullopt;
}

}  // namespace

// Takes the raw number and not the enum, so a code just read from a payload can be named before it
// is known to be valid.
std::string_view NetFastEventName(int32_t code) { return NameAt(kNetFastEventNames, code); }
std::string_view ParamTypeName(int kind) { return NameAt(kParamTypeNames, kind); }
std::string_view CharacterNameName(CharacterName value) { return NameAt(kCharacterNameNames, static_cast<int64_t>(value)); }
std::optional<CharacterName> CharacterNameFromString(std::string_view name) { return FromName<CharacterName>(kCharacterNameNames, name); }
std::string_view CharacterEnumName(CharacterEnum value) { return NameAt(kCharacterEnumNames, static_cast<int64_t>(value)); }
std::optional<CharacterEnum> CharacterEnumFromString(std::string_view name) { return FromName<CharacterEnum>(kCharacterEnumNames, name); }
std::string_view FxNameName(FxName value) { return NameAt(kFxNames, static_cast<int64_t>(value)); }
std::optional<FxName> FxNameFromString(std::string_view name) { return FromName<FxName>(kFxNames, name); }
std::string_view AtkNameName(AtkName value) { return NameAt(kAtkNames, static_cast<int64_t>(value)); }
std::optional<AtkName> AtkNameFromString(std::string_view name) { return FromName<AtkName>(kAtkNames, name); }
std::string_view NetAnimationName(NetAnimation value) { return NameAt(kNetAnimationNames, static_cast<int64_t>(value)); }
std::optional<NetAnimation> NetAnimationFromString(std::string_view name) { return FromName<NetAnimation>(kNetAnimationNames, name); }

}  // namespace vantor
