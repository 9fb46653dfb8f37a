#!/usr/bin/env python3
"""Writes the LAN fighter's content: its state machine, its template, the eight character models
it is dressed with, the four element shields (and the Earth shield's state machine) and the four
element auras and charge effects. Run `python3 build_lan_fighter.py`; edit this script, not the
JSON it writes.

The LAN fighter is one template, "VantorPrefabs/BaseCharacter", for both fighters of a LAN
battle. The host plays every state on it by name (the names are the LAN animation names), so the
machine needs no input parameters: only "Character" (the dressing, 0..7 in the LAN character
order), which picks the element's movement state an action returns to, and the trigger "Unblock",
which ends a block. Movement states carry MovementStateEvents (an action or reaction has ended);
the landing and the prison escape carry Recover_LM (the standing hit volume). The awakening and the
element specials call StartAwakening / StartSpecial at 0.5 of their clip. The attack states create
their attacks at 0.3 of their clip (build_lan_attacks.py names them), the special its attack at 0.6,
the landing its element's landing attack; the Earth fighters' second down attack raises and closes
the earth prison.

The character models are the roster fighters' own looks: the body and the limb tree of each
fighter's template in VantorPrefabs, renderers only, so the two stay one figure.
"""
import json
import os

from build_lan_attacks import ATTACK_EVENTS, LAND_ATTACKS, SPECIAL_ATTACK

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(os.path.dirname(HERE))
TEMPLATES = os.path.join(ASSETS, "templates")

ELEMENTS = ["Air", "Water", "Earth", "Fire"]  # the order of every per-element list
CHARACTERS = ["Sora", "Aura", "Vinea", "Eliot", "Diana", "Ren", "Amon", "Rina"]  # dressing order
MOVEMENT = {"Air": "Movement", "Water": "WaterMovement", "Earth": "EarthMovement", "Fire": "FireMovement"}
# "Character" ranges of each element's characters (two each, in dressing order).
CHARACTER_RANGE = {"Air": (0, 1), "Water": (2, 3), "Earth": (4, 5), "Fire": (6, 7)}
ATTACK_SECONDS = {"Air": 0.6, "Water": 0.7, "Earth": 0.9, "Fire": 0.7}
VICTORY = ["Sora", "Aura", "Vinea", "Eliot", "Diana", "Ren", "Rina", "Amon"]
COLOURS = {"Air": [0.75, 0.95, 1.0, 1.0], "Water": [0.35, 0.6, 1.0, 1.0],
           "Earth": [0.65, 0.5, 0.3, 1.0], "Fire": [1.0, 0.45, 0.15, 1.0]}
HEADER = "// Written by assets/statemachines/Lan/build_lan_fighter.py; edit the script.\n"


def write(path, data, comment=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(HEADER)
        if comment:
            f.write("// " + comment + "\n")
        json.dump(data, f, indent=1)
        f.write("\n")


def back_to_movement(duration=0.1, exit_time=1.0, trigger=None):
    """The transitions that return a state to the dressed element's movement state."""
    out = []
    for element in ELEMENTS:
        low, high = CHARACTER_RANGE[element]
        conditions = [{"parameter": "Character", "mode": "greater", "value": low - 1},
                      {"parameter": "Character", "mode": "less", "value": high + 1}]
        if trigger:
            conditions.append({"parameter": trigger, "mode": "trigger"})
        t = {"to": MOVEMENT[element], "conditions": conditions, "duration": duration, "fixedDuration": True}
        if exit_time is not None:
            t["exitTime"] = exit_time
        out.append(t)
    return out


def action(name, length, events=None, hooks=None, to=None):
    state = {"name": name, "length": length, "loop": False}
    if events:
        state["events"] = events
    if hooks:
        state["hooks"] = hooks
    state["transitions"] = [{"to": to, "exitTime": 1.0, "duration": 0.1, "fixedDuration": True}] if to else back_to_movement()
    return state


def fighter_machine():
    states = []
    for element in ELEMENTS:
        states.append({"name": MOVEMENT[element], "length": 1.0, "loop": True,
                       "hooks": [{"type": "MovementStateEvents"}]})
    states.append({"name": "AirMovement", "length": 1.0, "loop": True, "hooks": [{"type": "MovementStateEvents"}]})
    states.append(action("Roll", 0.6))
    states.append(action("BackFlip", 0.6))
    for element in ELEMENTS:
        seconds = ATTACK_SECONDS[element]
        states.append(action(element + "JumpL", 0.5))
        states.append(action(element + "JumpR", 0.5))
        states.append({"name": element + "Block", "length": 1.0, "loop": True,
                       "transitions": back_to_movement(exit_time=None, trigger="Unblock")})
        states.append(action(element + "BlockHit", 0.4, to=element + "Block"))
        for attack in ["BasicAttack", "RightAttack", "LeftAttack", "DownAttack", "UpAttack"]:
            for variant in ("1", "2"):
                name = element + attack + variant
                states.append(action(name, seconds, events=ATTACK_EVENTS.get(name)))
        states.append(action(element + "Special", 1.5, events=[
            {"time": 0.5, "method": "StartSpecial"},
            {"time": 0.6, "method": "CreateAttack", "template": "VantorPrefabs/" + SPECIAL_ATTACK[element]}]))
    for hit in ["Hit0", "Hit1", "Hit2", "Hit3", "BackHit", "RightHit", "LeftHit", "RightHit2", "LeftHit2", "HitFlip"]:
        states.append(action(hit, 0.6))
    states.append(action("Freeze", 1.5))
    states.append(action("EarthPrisonFree", 1.0, hooks=[{"type": "Recover_LM"}]))
    states.append({"name": "Fall", "length": 1.0, "loop": False})
    states.append(action("Land", 0.5, events=[{"time": 0.1, "method": "CreateLandAtk"}], hooks=[{"type": "Recover_LM"}]))
    states.append(action("Awakening", 1.5, events=[{"time": 0.5, "method": "StartAwakening"}]))
    for name in VICTORY:
        states.append({"name": name + "Victory", "length": 2.0, "loop": True})
    return {"parameters": [{"name": "Character", "type": "int"}, {"name": "Unblock", "type": "trigger"}],
            "layers": [{"name": "Base", "entry": "Movement", "states": states}]}


def earth_shield_machine():
    return {"parameters": [],
            "layers": [{"name": "Base", "entry": "Idle", "states": [
                {"name": "Idle", "length": 1.0, "loop": True},
                {"name": "ShieldOn", "length": 0.3, "loop": False},
                {"name": "ShieldOff", "length": 0.15, "loop": False,
                 "events": [{"time": 0.14, "method": "ShieldOffEnd"}]}]}]}


def load_template(name):
    with open(os.path.join(TEMPLATES, "VantorPrefabs", name + ".json")) as f:
        text = "\n".join(line for line in f.read().split("\n") if not line.lstrip().startswith("//"))
    return json.loads(text)


def renderers_only(node):
    out = {"name": node["name"]}
    for key in ("position", "rotation", "scale"):
        if key in node:
            out[key] = node[key]
    comps = [c for c in node.get("components", []) if c["type"] == "MeshRenderer"]
    if comps:
        out["components"] = comps
    children = [renderers_only(c) for c in node.get("children", [])]
    if children:
        out["children"] = children
    return out


def character_model(name):
    source = load_template(name)
    model = {"name": name + "Model",
             "components": [c for c in source.get("components", []) if c["type"] == "MeshRenderer"]}
    model["children"] = [renderers_only(c) for c in source.get("children", []) if c["name"] == "Hips"]
    return model


def particles(colour, size=0.3, rate=50, loop=True):
    return {"type": "ParticleSystem", "fields": {"playOnAwake": False, "loop": loop, "duration": 1,
                                                 "startLifetime": 0.6, "startSpeed": 1.5, "startSize": size,
                                                 "startColor": colour, "rateOverTime": rate}}


def shield(element):
    explosion = "VantorPrefabs/ShieldExplosion"
    colour = COLOURS[element]
    if element == "Air":
        return {"name": "AirShield", "components": [
            {"type": "AirShieldManager", "fields": {"ShieldExplosionTemplate": explosion}},
            {"type": "MeshRenderer", "fields": {"shape": "sphere", "color": colour[:3] + [0.35], "size": [2, 2.4, 2], "offset": [0, 1, 0]}}]}
    if element == "Water":
        return {"name": "WaterShield", "components": [
            {"type": "WaterShieldManager", "fields": {"ShieldExplosionTemplate": explosion, "iceShield": "Ice", "dustFX": "Dust"}}],
            "children": [
                {"name": "Ice", "position": [0, 1, 0.8], "components": [
                    {"type": "MeshRenderer", "fields": {"shape": "box", "color": colour[:3] + [0.6], "size": [6, 7, 1]}}]},
                {"name": "Dust", "position": [0, 0.2, 0.8], "components": [particles(colour)]}]}
    if element == "Earth":
        return {"name": "EarthShield", "components": [
            {"type": "StateMachine", "fields": {"asset": "Lan/EarthShield"}},
            {"type": "EarthShieldManager", "fields": {"ShieldExplosionTemplate": explosion, "shieldAnim": ""}},
            {"type": "MeshRenderer", "fields": {"shape": "box", "color": colour, "size": [1.8, 2.2, 0.4], "offset": [0, 1.1, 0.8]}}]}
    return {"name": "FireShield", "components": [
        {"type": "FireShieldManager", "fields": {"shieldFx": "Flames", "sound": "", "ShieldExplosionTemplate": explosion}},
        {"type": "AudioSource", "fields": {"playOnAwake": False}}],
        "children": [{"name": "Flames", "position": [0, 1, 0.6], "components": [particles(colour, 0.5, 80)]}]}


def aura(element):
    return {"name": element + "Aura", "components": [{"type": "FxAuraManager", "fields": {"auraFxs": ["Fx"]}}],
            "children": [{"name": "Fx", "position": [0, 1, 0], "components": [particles(COLOURS[element])]}]}


def charge(element):
    return {"name": element + "Charge", "components": [
        particles(COLOURS[element], 0.2, 80, loop=False),
        {"type": "DestroyByTime_Basic", "fields": {"delay": 1.5}}]}


def base_character():
    return {"name": "BaseCharacter", "tag": "Player", "components": [
        {"type": "Body", "fields": {"useGravity": True, "mass": 1}},
        {"type": "CapsuleVolume", "fields": {"center": [0, 1, 0], "radius": 0.45, "height": 2}},
        {"type": "BoxVolume", "fields": {"isTrigger": True, "center": [0, 1, 0], "size": [1, 2, 1]}},
        {"type": "StateMachine", "fields": {"asset": "Lan/Fighter"}},
        {"type": "PlayerController_LM", "fields": {
            "landFXList": LAND_ATTACKS}},
        {"type": "AvatarSwapper", "fields": {"animator": "", "models": ["Lan/Models/" + c for c in CHARACTERS]}},
        {"type": "ShieldManager", "fields": {"shieldList": ["Lan/Shields/" + e + "Shield" for e in ELEMENTS],
                                             "avatarSwapper": ""}},
        {"type": "AuraManager", "fields": {"auraPrefabs": ["Lan/Auras/" + e + "Aura" for e in ELEMENTS],
                                           "chargeList": ["Lan/Auras/" + e + "Charge" for e in ELEMENTS]}},
        {"type": "AnimatorEventsController", "fields": {"playerController": ""}},
        {"type": "EarthPrisonController", "fields": {"earthPrisonPrefab": "Lan/EarthPrison_LM"}},
        {"type": "LookAt"}]}


def main():
    write(os.path.join(HERE, "Fighter.json"), fighter_machine(), "The LAN fighter's state machine.")
    write(os.path.join(HERE, "EarthShield.json"), earth_shield_machine(), "The LAN Earth shield's two states.")
    write(os.path.join(TEMPLATES, "VantorPrefabs", "BaseCharacter.json"), base_character(),
          "The LAN fighter: both fighters of a LAN battle, dressed as their characters.")
    for name in CHARACTERS:
        write(os.path.join(TEMPLATES, "Lan", "Models", name + ".json"), character_model(name),
              "The look of " + name + " for the LAN fighter.")
    for element in ELEMENTS:
        write(os.path.join(TEMPLATES, "Lan", "Shields", element + "Shield.json"), shield(element),
              "The LAN " + element + " shield.")
        write(os.path.join(TEMPLATES, "Lan", "Auras", element + "Aura.json"), aura(element),
              "The LAN " + element + " awakening aura.")
        write(os.path.join(TEMPLATES, "Lan", "Auras", element + "Charge.json"), charge(element),
              "The LAN " + element + " charge effect.")


if __name__ == "__main__":
    main()
