#!/usr/bin/env python3
"""Writes the LAN battle's attack content: the 56 attack templates (one per LAN attack name, each
at "VantorPrefabs/<name>"), the 19 effect templates ("VantorPrefabs/<name>") and the earth prison
("Lan/EarthPrison_LM"). Run `python3 build_lan_attacks.py`; edit this script, not the JSON it
writes. build_lan_fighter.py reads ATTACK_EVENTS from here for the fighter's animation events.

Every attack carries AtkDescription (damage, own hp, hit effect, flags), a kinematic body with a
trigger box, the LAN end components and a look. Attacks that leave an effect on contact name one
of the effect templates, so the host can tell the guest which one to create.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "templates")
HEADER = "// Written by assets/statemachines/Lan/build_lan_attacks.py; edit the script.\n"

ELEMENTS = ["Air", "Water", "Earth", "Fire"]
COLOURS = {"Air": [0.75, 0.95, 1.0, 0.85], "Water": [0.35, 0.6, 1.0, 0.85],
           "Earth": [0.65, 0.5, 0.3, 0.95], "Fire": [1.0, 0.45, 0.15, 0.85]}
# AtkEffect values.
NONE, LEFT, RIGHT, FREEZE, HIT3, EARTH_STUN = 0, 1, 2, 3, 4, 5

# The effect each element's attacks leave where they touch something.
HIT_FX = {"Air": "AirExplosion", "Water": "WaterExplotionSmall", "Earth": "RockExplotion_LM", "Fire": "FireExplosion"}
FX = {  # name: (element colour, size, seconds)
    "AirExplosion": ("Air", 0.5, 0.5), "AirExplosionLong": ("Air", 0.6, 1.2), "AirExplosionBig": ("Air", 1.0, 0.8),
    "IceExplotionSmall": ("Water", 0.4, 0.5), "WaterExplotionSmall": ("Water", 0.4, 0.5),
    "WaterExplotionShieldRight": ("Water", 0.6, 0.6), "WaterExplotionShieldLeft": ("Water", 0.6, 0.6),
    "BigWaterExplotion": ("Water", 1.0, 0.8), "WaterExplotion": ("Water", 0.6, 0.6), "IceExplotion": ("Water", 0.6, 0.6),
    "IceShieldExplotion": ("Water", 0.8, 0.6), "BigRockExplotion_LM": ("Earth", 1.0, 0.8),
    "RockExplotion_LM": ("Earth", 0.5, 0.5), "FireExplosion": ("Fire", 0.5, 0.5), "BigFireExplosion": ("Fire", 1.0, 0.8),
    "BonfireExplotion_LM": ("Fire", 0.8, 0.8), "FireWallExplosion": ("Fire", 0.8, 0.8),
    "FireSpecialExplotion_LM": ("Fire", 1.2, 1.0), "FireCircleExplotion_LM": ("Fire", 1.0, 0.8),
}
FX_ORDER = ["AirExplosion", "AirExplosionLong", "AirExplosionBig", "IceExplotionSmall", "WaterExplotionSmall",
            "WaterExplotionShieldRight", "WaterExplotionShieldLeft", "BigWaterExplotion", "WaterExplotion",
            "IceExplotion", "IceShieldExplotion", "BigRockExplotion_LM", "RockExplotion_LM", "FireExplosion",
            "BigFireExplosion", "BonfireExplotion_LM", "FireWallExplosion", "FireSpecialExplotion_LM",
            "FireCircleExplotion_LM"]
ATK_ORDER = ["BonfireAtk", "BasicAirAtk", "BasicAirAtk2", "UpAirAtk", "UpAirAtk2", "DownAirAtk", "DownAirAtk2",
             "RightAirAtk", "RightAirAtk2", "LeftAirAtk", "LeftAirAtk2", "BasicWaterAtk", "BasicWaterAtk2",
             "UpWaterAtk", "UpWaterAtk2a", "UpWaterAtk2b", "DownWaterAtk", "DownWaterAtk2", "RightWaterAtk",
             "RightWaterAtk2", "LeftWaterAtk", "LeftWaterAtk2", "LandAirAtk", "LandWaterAtk", "LandEarthAtk",
             "BasicEarthAtk", "BasicEarthAtk2", "UpEarthAtk", "UpEarthAtk2", "DownEarthAtk", "DownEarthAtk2",
             "LeftEarthAtk", "LeftEarthAtk2", "RightEarthAtk", "RightEarthAtk2", "EarthSpecial_LM",
             "SpecialAirAtkLow", "SpecialAirTwisterAtk", "SpecialWaterAtk1", "SpecialWaterAtk2", "SpecialWaterAtk3",
             "SpecialWaterAtk4", "SpecialWaterAtk5", "BasicFireAtk", "BasicFireAtk2", "UpFireAtk", "UpFireAtk2",
             "UpFireAtk3", "DownFireAtk", "DownFireAtk2", "LeftFireAtk", "LeftFireAtk2", "RightFireAtk",
             "RightFireAtk2", "SpecialFireAtk", "LandFireAtk"]


def element_of(name):
    if name.startswith("Bonfire"):
        return "Fire"
    for element in ELEMENTS:
        if element in name:
            return element
    raise ValueError(name)


def attack_kind(name):
    for kind in ("Basic", "Up", "Down", "Right", "Left", "Land", "Special", "Bonfire"):
        if name.startswith(kind) or (kind == "Special" and name == "EarthSpecial_LM"):
            return kind
    raise ValueError(name)


# What each kind of attack is: damage, own hp, flight speed, box size, lifetime (s).
KINDS = {
    "Basic": dict(damage=1, hp=1, speed=18.0, size=[1.0, 1.0, 1.0], time=2.0),
    "Up": dict(damage=2, hp=2, speed=14.0, size=[1.2, 1.2, 1.2], time=2.0),
    "Down": dict(damage=2, hp=2, speed=12.0, size=[1.4, 0.8, 1.4], time=2.0),
    "Right": dict(damage=2, hp=2, speed=10.0, size=[1.2, 1.2, 1.2], time=1.5, effect=RIGHT),
    "Left": dict(damage=2, hp=2, speed=10.0, size=[1.2, 1.2, 1.2], time=1.5, effect=LEFT),
    "Land": dict(damage=1, hp=3, speed=0.0, size=[4.0, 1.0, 4.0], time=0.5),
    "Special": dict(damage=4, hp=6, speed=9.0, size=[2.0, 2.0, 2.0], time=3.0, unblockable=True, indestructible=True),
    "Bonfire": dict(damage=2, hp=4, speed=0.0, size=[2.0, 1.0, 2.0], time=2.0),
}
# Per-attack changes to its kind: hit effects, a second attack made later, spinning, following.
EXTRA = {
    "UpAirAtk2": dict(effect=HIT3), "UpWaterAtk2a": dict(then="UpWaterAtk2b"),
    "DownWaterAtk2": dict(effect=FREEZE), "BasicWaterAtk2": dict(effect=FREEZE),
    "DownEarthAtk": dict(effect=EARTH_STUN), "UpFireAtk2": dict(then="UpFireAtk3"),
    "SpecialAirTwisterAtk": dict(rotate=True, then="SpecialAirAtkLow"), "SpecialAirAtkLow": dict(follow=True),
    "SpecialWaterAtk1": dict(then="SpecialWaterAtk2"), "SpecialWaterAtk2": dict(then="SpecialWaterAtk3"),
    "SpecialWaterAtk3": dict(then="SpecialWaterAtk4"), "SpecialWaterAtk4": dict(then="SpecialWaterAtk5"),
    "SpecialFireAtk": dict(then="BonfireAtk"), "EarthSpecial_LM": dict(summon=True),
    "LandAirAtk": dict(disable=True), "LandWaterAtk": dict(disable=True), "LandEarthAtk": dict(disable=True),
    "LandFireAtk": dict(disable=True), "BonfireAtk": dict(simple="BonfireExplotion_LM"),
}
BIG_FX = {"Air": "AirExplosionBig", "Water": "BigWaterExplotion", "Earth": "BigRockExplotion_LM", "Fire": "FireSpecialExplotion_LM"}

# The fighter's attack states and what their events create (state name -> events).
ATTACK_EVENTS = {}
for _element in ELEMENTS:
    _short = {"Air": "Air", "Water": "Water", "Earth": "Earth", "Fire": "Fire"}[_element]
    for _kind, _method in (("Basic", "CreateAttack"), ("Up", "CreateAttack"), ("Down", "CreateAttack"),
                           ("Right", "CreateSideAttack"), ("Left", "CreateSideAttack")):
        for _variant in ("1", "2"):
            _atk = _kind + _short + "Atk" + ("" if _variant == "1" else "2")
            if _atk == "UpWaterAtk2":
                _atk = "UpWaterAtk2a"
            ATTACK_EVENTS[_element + _kind + "Attack" + _variant] = [
                {"time": 0.3, "method": _method, "template": "VantorPrefabs/" + _atk}]
ATTACK_EVENTS["EarthDownAttack2"] = [
    {"time": 0.2, "method": "CreateEarthPrisonAttack", "template": "Lan/EarthPrison_LM"},
    {"time": 0.6, "method": "CloseEarthPrison"}]
SPECIAL_ATTACK = {"Air": "SpecialAirTwisterAtk", "Water": "SpecialWaterAtk1", "Earth": "EarthSpecial_LM",
                  "Fire": "SpecialFireAtk"}
LAND_ATTACKS = ["VantorPrefabs/Land" + e + "Atk" for e in ELEMENTS]


def write(path, data, comment):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(HEADER)
        f.write("// " + comment + "\n")
        json.dump(data, f, indent=1)
        f.write("\n")


def look(colour, size):
    return {"type": "MeshRenderer", "fields": {"shape": "sphere", "color": colour, "size": size, "offset": [0, 1, 0]}}


def attack(name):
    element = element_of(name)
    spec = dict(KINDS[attack_kind(name)])
    spec.update(EXTRA.get(name, {}))
    fields = {"damage": spec["damage"], "hp": spec["hp"], "effect": spec.get("effect", NONE)}
    if spec.get("unblockable"):
        fields["unblockable"] = True
    if spec.get("indestructible"):
        fields["indestructible"] = True
    components = [
        {"type": "AtkDescription", "fields": fields},
        {"type": "Body", "fields": {"useGravity": False, "isKinematic": True}},
        {"type": "BoxVolume", "fields": {"isTrigger": True, "center": [0, 1, 0], "size": spec["size"]}},
        {"type": "DestroyByTime_LM", "fields": {"time": spec["time"]}},
    ]
    if spec.get("simple"):
        components.append({"type": "DestroyAtkSimple", "fields": {"explosion": "VantorPrefabs/" + spec["simple"]}})
    else:
        components.append({"type": "DestroyOnCollision_LM", "fields": {"destroyDelay": 0}})
    fx = BIG_FX[element] if attack_kind(name) == "Special" else HIT_FX[element]
    components.append({"type": "CreateOnCollition", "fields": {"prefab": "VantorPrefabs/" + fx}})
    if spec["speed"] > 0 and not spec.get("follow") and not spec.get("summon"):
        components.append({"type": "MoveForward", "fields": {"speed": spec["speed"]}})
    if spec.get("disable"):
        components.append({"type": "DisableColliderOnCollition_LM"})
    if spec.get("follow"):
        components.append({"type": "FollowOwner_LM"})
    if spec.get("rotate"):
        components.append({"type": "Rotate_LM", "fields": {"force": 90, "increacedFactor": 180}})
    if spec.get("summon"):
        components.append({"type": "SumonInOpponent_LM"})
    if spec.get("then"):
        components.append({"type": "CreateAtkByTime",
                           "fields": {"attackPrefab": "VantorPrefabs/" + spec["then"], "timeToCreate": 0.4}})
    size = [s * 0.9 for s in spec["size"]]
    components.append(look(COLOURS[element], size))
    return {"name": name, "tag": "Attack", "components": components}


def effect(name):
    element, size, seconds = FX[name]
    colour = COLOURS[element]
    return {"name": name, "components": [
        {"type": "ParticleSystem", "fields": {"loop": False, "duration": seconds, "startLifetime": seconds,
                                              "startSpeed": 2.0, "startSize": size, "startColor": colour,
                                              "rateOverTime": 60.0, "maxParticles": 40}},
        {"type": "DestroyByTime_Basic", "fields": {"delay": seconds + 0.2}}]}


def prison():
    """Four walls below the ground: each wall's mover raises it, its block's mover sinks it again."""
    colour = COLOURS["Earth"]
    walls = []
    for i, (x, z) in enumerate([(1.2, 0), (-1.2, 0), (0, 1.2), (0, -1.2)]):
        size = [1.2 if z else 0.3, 2.2, 0.3 if z else 1.2]
        walls.append({"name": "Wall%d" % i, "position": [x, -2, z], "components": [
            {"type": "MoveObjectLocal2", "enabled": False, "fields": {"AddVector": [0, 2, 0], "duration": 0.3}}],
            "children": [{"name": "Block", "components": [
                {"type": "MeshRenderer", "fields": {"shape": "box", "color": colour, "size": size, "offset": [0, 1.1, 0]}},
                {"type": "MoveObjectLocal2", "enabled": False, "fields": {"AddVector": [0, -2, 0], "duration": 0.3}}]}]})
    return {"name": "EarthPrison_LM", "tag": "Attack", "components": [
        {"type": "Body", "fields": {"useGravity": False, "isKinematic": True}},
        {"type": "BoxVolume", "enabled": False, "fields": {"isTrigger": True, "center": [0, 1, 0], "size": [2.4, 2.2, 2.4]}},
        {"type": "EarthPrison_LM", "fields": {
            "prisonParts": ["Wall%d" % i for i in range(4)],
            "moveUpList": ["Wall%d" % i for i in range(4)],
            "moveDownList": ["Wall%d/Block" % i for i in range(4)],
            "EarthPrisonExplosion": "VantorPrefabs/BigRockExplotion_LM"}},
        {"type": "SumonInOpponent_LM"}], "children": walls}


def main():
    assert len(ATK_ORDER) == 56 and len(FX_ORDER) == 19
    for name in ATK_ORDER:
        write(os.path.join(TEMPLATES, "VantorPrefabs", name + ".json"), attack(name),
              "The LAN attack " + name + ".")
    for name in FX_ORDER:
        write(os.path.join(TEMPLATES, "VantorPrefabs", name + ".json"), effect(name), "The LAN effect " + name + ".")
    write(os.path.join(TEMPLATES, "Lan", "EarthPrison_LM.json"), prison(), "The LAN earth prison.")


if __name__ == "__main__":
    main()
