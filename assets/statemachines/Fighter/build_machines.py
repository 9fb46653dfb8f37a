#!/usr/bin/env python3
"""Writes the classic fighter's state machines, one per element, into this folder.

Every element shares one machine: the same parameters, the same locomotion, evasion, block, hit,
fall, special, taunt and dance states and the same transitions. The elements differ only in their
ten attack states (clip length and the drift the clip's events start). Edit the tables below and
run `python3 build_machines.py`; the JSON files are the content the game loads
("Fighter/Air", "Fighter/Water", ...).

Conventions the game relies on:
- a state is its clip: the name the online copy is told is the state's own name;
- "Attack" with a direction (Vertical / Horizontal at +-1) plays that direction's attack of the
  current set (the direction's attack-set integer 0 plays "<Dir>Attack", anything else
  "<Dir>Attack2"); no direction plays the basic attack;
- "Jump" with a direction dodges (forward "roll", back "BackFlip", sideways "JumpR" / "JumpL"),
  without one it holds "Block" for as long as the flag stays raised;
- the triggers "Hit", "Falling", "Death" and "Freeze" work from any state; "Special" starts the
  awakening while "NumSpecials" is 0 and the second special afterwards; "NoDelay" (fired while
  awakened) ends an attack early; "Block" raises the block from locomotion;
- every attack, dodge and reaction ends in "Movement", whose Recover hook clears the stun.
Animation events name only methods that every fighter carries (its animation hub, drift and damage
meter). The damage meter's events: the block raises the shield flag ("blocking"), each blocked
hit wears the shield ("DamageShield" 1), the heavier hit reactions leave the fighter weak for
the next hit ("weak"), a thaw makes it immune to freezing for a while ("MakeUnfrozable"), the
landing after a fall resets the meter ("ResetDamage") and the special ends ("ResetSpecialAtk").
Attack states charge the special meter when a new attack begins (the "ChargeSpecial" hook).
Online, the owner relays each state whose clip calls SendAnimation on entering it
("SendAnimatorValues"), and an attack state's "NetworkAtk" hook creates its attack on the client
of the fighter under attack (see with_network_hooks).
Each attack clip creates its attack through the fighter's attack spawner at 0.3 of its length
(SPAWNS below; the Leaf down attack is its branch prison, made by the branch spawner).
The Leaf machine has one state more, "PrisonExplosion": the owner of a branch prison that holds a
fighter plays it (BranchPrisonCharController, which only Leaf fighters carry, answers its events:
the branches pull back with the crush sound, then the crushing attack replaces the prison).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PARAMETERS = [
    ("Horizontal", "float"), ("Vertical", "float"), ("SHorizontal", "float"), ("SVertical", "float"),
    ("Attack", "bool"), ("Jump", "bool"), ("Stunned", "bool"), ("Weak", "bool"), ("Blocking", "bool"),
    ("AltCharacter", "bool"), ("Damage", "float"),
    ("BasicAttack", "int"), ("UpAttack", "int"), ("DownAttack", "int"), ("LeftAttack", "int"),
    ("RightAttack", "int"), ("NumSpecials", "int"),
    ("Hit", "trigger"), ("Falling", "trigger"), ("Death", "trigger"), ("Block", "trigger"),
    ("Freeze", "trigger"), ("NoDelay", "trigger"), ("Special", "trigger"),
]

# Per element: attack state -> (clip seconds, [(time, drift event, speed)]). A drift event of
# "stopGo" takes no speed.
ATTACKS = {
    "Air": {  # quick strikes carried by wind steps
        "BasicAttack": (0.6, [(0.05, "goVertical", 0.15), (0.35, "stopGo", None)]),
        "BasicAttack2": (0.7, [(0.05, "goVertical", 0.2), (0.4, "stopGo", None)]),
        "UpAttack": (0.8, [(0.1, "goVertical", 0.3)]),
        "UpAttack2": (0.9, [(0.1, "goVertical", -0.2)]),
        "DownAttack": (0.8, [(0.0, "stopGo", None)]),
        "DownAttack2": (0.9, [(0.1, "goVertical", 0.1)]),
        "LeftAttack": (0.7, [(0.05, "goHorizontal", -0.4)]),
        "LeftAttack2": (0.8, [(0.05, "goDiagonal", -0.35)]),
        "RightAttack": (0.7, [(0.05, "goHorizontal", 0.4)]),
        "RightAttack2": (0.8, [(0.05, "goDiagonal", 0.35)]),
    },
    "Water": {  # flowing strikes and side slides
        "BasicAttack": (0.7, [(0.05, "goVertical", 0.12)]),
        "BasicAttack2": (0.8, [(0.05, "goVertical", 0.15)]),
        "UpAttack": (0.9, [(0.1, "goVertical", 0.2)]),
        "UpAttack2": (1.0, [(0.1, "goVertical", 0.25), (0.6, "stopGo", None)]),
        "DownAttack": (0.9, [(0.0, "stopGo", None)]),
        "DownAttack2": (1.0, [(0.0, "stopGo", None)]),
        "LeftAttack": (0.8, [(0.05, "goHorizontal", -0.3)]),
        "LeftAttack2": (0.9, [(0.05, "goHorizontal", -0.35)]),
        "RightAttack": (0.8, [(0.05, "goHorizontal", 0.3)]),
        "RightAttack2": (0.9, [(0.05, "goHorizontal", 0.35)]),
    },
    "Earth": {  # slow, heavy strikes that stand their ground
        "BasicAttack": (0.9, [(0.1, "goVertical", 0.1)]),
        "BasicAttack2": (1.0, [(0.1, "goVertical", 0.12)]),
        "UpAttack": (1.2, [(0.15, "goVertical", 0.1)]),
        "UpAttack2": (1.3, [(0.0, "stopGo", None)]),
        "DownAttack": (1.2, [(0.0, "stopGo", None)]),
        "DownAttack2": (1.3, [(0.0, "stopGo", None)]),
        "LeftAttack": (1.0, [(0.1, "goHorizontal", -0.2)]),
        "LeftAttack2": (1.1, [(0.1, "goHorizontal2", -0.25)]),
        "RightAttack": (1.0, [(0.1, "goHorizontal", 0.2)]),
        "RightAttack2": (1.1, [(0.1, "goHorizontal2", 0.25)]),
    },
    "Fire": {  # lunging blows
        "BasicAttack": (0.7, [(0.05, "goVertical", 0.25), (0.45, "stopGo", None)]),
        "BasicAttack2": (0.8, [(0.05, "goVertical", 0.3), (0.5, "stopGo", None)]),
        "UpAttack": (0.9, [(0.1, "goVertical", 0.4)]),
        "UpAttack2": (1.0, [(0.1, "goVertical", 0.35)]),
        "DownAttack": (0.9, [(0.05, "goVertical", 0.15)]),
        "DownAttack2": (1.0, [(0.0, "stopGo", None)]),
        "LeftAttack": (0.8, [(0.05, "goDiagonal", -0.3)]),
        "LeftAttack2": (0.9, [(0.05, "goHorizontal", -0.35)]),
        "RightAttack": (0.8, [(0.05, "goDiagonal", 0.3)]),
        "RightAttack2": (0.9, [(0.05, "goHorizontal", 0.35)]),
    },
    "Light": {  # fast flashes
        "BasicAttack": (0.5, [(0.05, "goVertical", 0.2)]),
        "BasicAttack2": (0.6, [(0.05, "goVertical", 0.25)]),
        "UpAttack": (0.7, [(0.05, "goVertical", 0.35)]),
        "UpAttack2": (0.8, [(0.05, "goVertical", 0.3)]),
        "DownAttack": (0.7, [(0.0, "stopGo", None)]),
        "DownAttack2": (0.8, [(0.05, "goVertical", -0.15)]),
        "LeftAttack": (0.6, [(0.05, "goHorizontal", -0.45)]),
        "LeftAttack2": (0.7, [(0.05, "goDiagonal", -0.4)]),
        "RightAttack": (0.6, [(0.05, "goHorizontal", 0.45)]),
        "RightAttack2": (0.7, [(0.05, "goDiagonal", 0.4)]),
    },
    "Shadow": {  # sudden side shifts and retreats
        "BasicAttack": (0.7, [(0.05, "goVertical", 0.15)]),
        "BasicAttack2": (0.8, [(0.05, "goVertical2", 0.2)]),
        "UpAttack": (0.9, [(0.1, "goVertical", 0.3)]),
        "UpAttack2": (1.0, [(0.1, "goVertical", 0.2)]),
        "DownAttack": (0.9, [(0.05, "goVertical", -0.3)]),
        "DownAttack2": (1.0, [(0.05, "goVertical", -0.25)]),
        "LeftAttack": (0.8, [(0.05, "goHorizontal2", -0.5)]),
        "LeftAttack2": (0.9, [(0.05, "goHorizontal", -0.4)]),
        "RightAttack": (0.8, [(0.05, "goHorizontal2", 0.5)]),
        "RightAttack2": (0.9, [(0.05, "goHorizontal", 0.4)]),
    },
    "Leaf": {  # swaying strikes
        "BasicAttack": (0.7, [(0.05, "goVertical", 0.15)]),
        "BasicAttack2": (0.8, [(0.05, "goVertical", 0.18)]),
        "UpAttack": (0.9, [(0.1, "goVertical", 0.2)]),
        "UpAttack2": (1.0, [(0.1, "goVertical", 0.25)]),
        "DownAttack": (0.9, [(0.0, "stopGo", None)]),
        "DownAttack2": (1.0, [(0.0, "stopGo", None)]),
        "LeftAttack": (0.8, [(0.05, "goHorizontal", -0.3)]),
        "LeftAttack2": (0.9, [(0.05, "goDiagonal", -0.3)]),
        "RightAttack": (0.8, [(0.05, "goHorizontal", 0.3)]),
        "RightAttack2": (0.9, [(0.05, "goDiagonal", 0.3)]),
    },
}

# Attack directions: (name, conditions on the direction numbers).
DIRECTIONS = [
    ("Up", [("Vertical", "greater", 0.5)]),
    ("Down", [("Vertical", "less", -0.5)]),
    ("Left", [("Horizontal", "less", -0.5)]),
    ("Right", [("Horizontal", "greater", 0.5)]),
    ("Basic", []),
]
DODGES = [
    ("roll", [("Vertical", "greater", 0.5)]),
    ("BackFlip", [("Vertical", "less", -0.5)]),
    ("JumpR", [("Horizontal", "greater", 0.5)]),
    ("JumpL", [("Horizontal", "less", -0.5)]),
    ("Block", []),
]

STUNNED = {"type": "Stunned"}
CHARGE_SPECIAL = {"type": "ChargeSpecial"}


def cond(parameter, mode=None, value=None):
    c = {"parameter": parameter}
    if mode is not None:
        c["mode"] = mode
    if value is not None:
        c["value"] = value
    return c


def to_movement(duration=0.1):
    return {"to": "Movement", "exitTime": 1.0, "duration": duration}


def event(time, method, value=None, kind="float"):
    e = {"time": round(time, 3), "method": method}
    if value is not None:
        e[kind] = value
    return e


def state(name, length, loop=False, events=None, hooks=None, transitions=None):
    s = {"name": name, "length": length, "loop": loop}
    if events:
        s["events"] = events
    if hooks:
        s["hooks"] = hooks
    if transitions:
        s["transitions"] = transitions
    return s


def movement_state():
    transitions = []
    for direction, direction_conditions in DIRECTIONS:
        set_parameter = direction + "Attack"
        for attack_set, mode in ((set_parameter, "equals"), (set_parameter + "2", "notEquals")):
            conditions = [cond("Attack", "true"), cond("Stunned", "false")]
            conditions += [cond(p, m, v) for p, m, v in direction_conditions]
            conditions.append(cond(set_parameter, mode, 0))
            transitions.append({"to": attack_set, "conditions": conditions, "duration": 0.05})
    for dodge, direction_conditions in DODGES:
        conditions = [cond("Jump", "true"), cond("Stunned", "false")]
        conditions += [cond(p, m, v) for p, m, v in direction_conditions]
        transitions.append({"to": dodge, "conditions": conditions, "duration": 0.05})
    transitions.append({"to": "Block", "conditions": [cond("Block", "trigger")], "duration": 0.05})
    transitions.append({"to": "Awakening", "conditions": [cond("Special", "trigger"),
                                                          cond("NumSpecials", "less", 1)], "duration": 0.05})
    transitions.append({"to": "Special", "conditions": [cond("Special", "trigger"),
                                                        cond("NumSpecials", "greater", 0)], "duration": 0.05})
    return state("Movement", 1.0, loop=True,
                 hooks=[{"type": "Recover", "fields": {"keepStunned": False}}],
                 transitions=transitions)


# Attack state (without the set's "2") -> (spawner operation, attack kind). The attack templates
# "VantorPrefabs/<element><kind>" are written by ../../templates/VantorPrefabs/build_attacks.py.
# The side kicks are created beside the opponent; the others where the fighter stands.
SPAWNS = {
    "BasicAttack": ("CreateAttack", "Basic"),
    "UpAttack": ("CreateAttack", "Up"),
    "DownAttack": ("CreateAttack", "Down"),
    "LeftAttack": ("CreateKickAttack", "Left"),
    "RightAttack": ("CreateKickAttack", "Right"),
}
SPAWN_AT = 0.3  # of the clip's length
# Per element: attack state (without the "2") -> spawner operation, where it differs.
SPAWN_METHODS = {"Leaf": {"DownAttack": "CreateBranchAttack"}}


def spawn_event(element, name, length):
    method, kind = SPAWNS[name.rstrip("2")]
    method = SPAWN_METHODS.get(element, {}).get(name.rstrip("2"), method)
    return event(length * SPAWN_AT, method, "VantorPrefabs/" + element + kind, kind="template")


def attack_states(element):
    out = []
    for name, (length, drifts) in ATTACKS[element].items():
        events = [event(0.0, "SendAnimation")]
        for time, method, speed in drifts:
            events.append(event(time, method, speed))
        events.append(spawn_event(element, name, length))
        events.append(event(length * 0.55, "NoDelay"))
        events.sort(key=lambda e: e["time"])
        out.append(state(name, length, events=events, hooks=[STUNNED, CHARGE_SPECIAL],
                         transitions=[{"to": "Movement", "conditions": [cond("NoDelay", "trigger")], "duration": 0.05},
                                      to_movement()]))
    return out


def drift(time, method, speed=None):
    return event(time, method, speed)


def shared_states():
    s = []
    # --- evasion and block ---
    s.append(state("roll", 0.7, events=[event(0, "SendAnimation"), drift(0.05, "goVertical", 0.35)],
                   hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("BackFlip", 0.8, events=[event(0, "SendAnimation"), drift(0.05, "goVertical", -0.35)],
                   hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("JumpR", 0.6, events=[event(0, "SendAnimation"), drift(0.05, "goHorizontal", 0.45)],
                   hooks=[STUNNED, {"type": "SlowSpeed"}], transitions=[to_movement()]))
    s.append(state("JumpL", 0.6, events=[event(0, "SendAnimation"), drift(0.05, "goHorizontal", -0.45)],
                   hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("Block", 1.0, loop=True, events=[event(0, "SendAnimation"), event(0, "blocking")],
                   hooks=[{"type": "Blocking"}, STUNNED],
                   transitions=[{"to": "Movement", "conditions": [cond("Jump", "false")], "duration": 0.1}]))
    s.append(state("BlockHit", 0.5, events=[event(0, "DamageShield", 1, kind="int")], hooks=[STUNNED],
                   transitions=[{"to": "Block", "conditions": [cond("Jump", "true")], "exitTime": 1.0,
                                 "duration": 0.05},
                                to_movement()]))
    # --- specials and taunt ---
    s.append(state("Awakening", 2.2, events=[event(0, "SendAnimation"), event(0, "Stunned"),
                                             event(1.0, "AwakeningStart")],
                   hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("Special", 2.0, events=[event(0, "SendAnimation"), event(0, "Stunned"),
                                           event(1.9, "ResetSpecialAtk")],
                   hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("Taunt2", 2.0, events=[event(0, "SendAnimation"),
                                          event(1.0, "ChangeAtk", "BasicAttack", kind="string")],
                   hooks=[STUNNED], transitions=[to_movement()]))
    # --- hit reactions ---
    s.append(state("hit1", 0.6, events=[drift(0, "goVertical", -0.12), event(0, "weak")],
                   hooks=[STUNNED, {"type": "StopGo"}], transitions=[to_movement()]))
    s.append(state("hit2", 0.9, events=[drift(0, "goVertical", -0.2), event(0, "weak")],
                   hooks=[STUNNED, {"type": "StopGo"}], transitions=[to_movement()]))
    s.append(state("Fall 3", 1.4, events=[drift(0, "goVertical", -0.3), event(0, "weak"), drift(0.9, "stopGo")],
                   hooks=[STUNNED, {"type": "StopGo"}, {"type": "RecoverReduceCollider", "fields": {"reduce": True}}],
                   transitions=[{"to": "Kip", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("hitBlocking", 0.5, events=[drift(0, "goVertical", -0.08), event(0, "weak")], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("hitBackFlip", 1.3, events=[drift(0, "goVertical", -0.3), event(0, "weak")],
                   hooks=[STUNNED, {"type": "RecoverReduceCollider", "fields": {"reduce": True}}],
                   transitions=[{"to": "StandUp", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("BackHit", 0.8, events=[drift(0, "goVertical", 0.25)], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("LeftHit", 0.6, events=[drift(0, "goHorizontal", -0.2)], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("LeftHit2", 1.0, events=[drift(0, "goHorizontal", -0.35)], hooks=[STUNNED],
                   transitions=[{"to": "StandFast", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("RightHit", 0.6, events=[drift(0, "goHorizontal", 0.2)], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("RightHit2", 1.0, events=[drift(0, "goHorizontal", 0.35)], hooks=[STUNNED],
                   transitions=[{"to": "Stand 1", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("dizzy", 2.5, events=[drift(0, "stopGo"), event(2.4, "Hit")], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("cof", 2.0, events=[drift(0, "stopGo")], hooks=[STUNNED], transitions=[to_movement()]))
    s.append(state("PrisonFree", 3.0, events=[drift(0, "stopGo")], hooks=[STUNNED],
                   transitions=[to_movement()]))
    s.append(state("Freeze", 3.0, events=[drift(0, "stopGo"), event(2.9, "MakeUnfrozable")], hooks=[STUNNED],
                   transitions=[{"to": "StandFast", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("ShadowTrampDamage", 2.0, events=[drift(0, "stopGo")], hooks=[STUNNED],
                   transitions=[{"to": "StandUp", "exitTime": 1.0, "duration": 0.1}]))
    # --- falls and getting up ---
    # The fall ends with the fighter put back above the arena (or replaced, in survival).
    s.append(state("Falling", 2.5, events=[drift(0, "stopGo"), event(2.45, "respawn")], hooks=[STUNNED],
                   transitions=[{"to": "FallingToLanding", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("FallingToLanding", 0.8, events=[event(0, "ResetDamage"), event(0.1, "SumonLandAttack")],
                   hooks=[STUNNED],
                   transitions=[{"to": "StandUp", "exitTime": 1.0, "duration": 0.1}]))
    s.append(state("Death", 2.0, events=[drift(0, "stopGo")],
                   hooks=[STUNNED, {"type": "Death", "fields": {"death": True}}]))
    for name, length in (("Kip", 0.8), ("StandUp", 0.9), ("StandFast", 0.6), ("Stand 1", 0.8)):
        s.append(state(name, length, hooks=[STUNNED, {"type": "RecoverReduceCollider"}],
                       transitions=[to_movement()]))
    # --- victory ---
    for n in range(1, 10):
        s.append(state("dance %d" % n, 2.0, loop=True, hooks=[STUNNED]))
    s.append(state("Sitting", 2.0, loop=True, hooks=[STUNNED]))
    return s


def element_states(element):
    if element != "Leaf":
        return []
    return [state("PrisonExplosion", 1.0, events=[event(0, "SendAnimation"), drift(0, "stopGo"),
                                                  event(0.2, "StartBranchCrushAnim"), event(0.5, "CrushAttack")],
                  hooks=[STUNNED], transitions=[to_movement()])]


def any_state():
    return [{"to": t, "conditions": [cond(t, "trigger")], "duration": 0.05}
            for t in ("Death", "Falling", "Freeze")] + \
           [{"to": "hit1", "conditions": [cond("Hit", "trigger")], "duration": 0.05}]


# --- element shields and powers ---
# The block state raises the element shield and lowers it when left (but not into "BlockHit");
# the states that end a block at once lower it ("Movement" included, so that a block that ended
# through "BlockHit" is lowered too). Per element: the water fighter's own hits end its ice prison,
# the leaf fighter's side kicks lash the whip, the light fighter's attacks light the sword, and
# the specials reach their moment (the grass healing, the shadow hold).
SHIELD_OFF_STATES = ("Movement", "hit1", "hit2", "Fall 3", "Falling", "Freeze", "PrisonFree", "dizzy",
                     "Special", "Awakening")
ELEMENT_HOOKS = {
    "Water": {name: [{"type": "DestroyIcePrison"}] for name in ("hit1", "hit2", "Fall 3", "Falling")},
    "Leaf": {"LeftAttack": [{"type": "WhipBehavior", "fields": {"left": True}}, {"type": "WhipOff"}],
             "RightAttack": [{"type": "WhipBehavior"}, {"type": "WhipOff"}]},
    "Light": {name: [{"type": "LightSword", "fields": {"sword": True}}] for name in ATTACKS["Light"]},
}
ELEMENT_EVENTS = {
    "Leaf": {"Special": [event(1.0, "StartSpecialAtk")], "BlockHit": [event(0, "ShieldHit")],
             "LeftAttack": [event(0, "ShowHandLeafFX")], "RightAttack": [event(0, "ShowHandLeafFX")]},
    "Shadow": {"Special": [event(0.6, "ShowHandFX"), event(0.8, "StopEnemy")], "BlockHit": [event(0, "ShadowBlockHit")],
               "roll": [event(0, "ShadowFloorFX")]},
}

# Attack states whose clip creates an element power instead of the element's attack
# (../../templates/VantorPrefabs/build_powers.py writes these templates).
ELEMENT_SPAWNS = {
    "Earth": {"DownAttack": "EarthPrison"},
    "Water": {"DownAttack": "IcePrison", "LeftAttack2": "WaterShieldLeft", "RightAttack2": "WaterShieldRight"},
    "Shadow": {"DownAttack": "ShadowTrap", "BasicAttack": "ShadowBolt"},
}


def with_powers(element, states):
    for s in states:
        power = ELEMENT_SPAWNS.get(element, {}).get(s["name"])
        if power:
            for e in s["events"]:
                if e["method"] in ("CreateAttack", "CreateKickAttack"):
                    e["method"], e["template"] = "CreateAttack", "VantorPrefabs/" + power
        hooks = list(s.get("hooks", []))
        if s["name"] == "Block":
            hooks.insert(0, {"type": "StopBlocking"})
        if s["name"] in SHIELD_OFF_STATES:
            hooks.append({"type": "ForceShieldOff"})
        hooks += ELEMENT_HOOKS.get(element, {}).get(s["name"], [])
        if hooks:
            s["hooks"] = hooks
        events = s.get("events", []) + ELEMENT_EVENTS.get(element, {}).get(s["name"], [])
        if events:
            s["events"] = sorted(events, key=lambda e: e["time"])
    return [with_network_hooks(s) for s in states]


# Online, an attack state creates its attack on the client of the fighter under attack when that
# client's copy enters the state (NetworkAtk, with the template of the clip's spawn event; `side`
# for the side kicks), and the states the owner relays are told to the other clients on entry
# (SendAnimatorValues, on every state whose clip calls SendAnimation).
NETWORK_SPAWNS = {"CreateAttack": False, "CreateKickAttack": True}


def with_network_hooks(s):
    hooks = list(s.get("hooks", []))
    for e in s.get("events", []):
        if e["method"] in NETWORK_SPAWNS:
            hooks.append({"type": "NetworkAtk", "fields": {"atk": e["template"], "side": NETWORK_SPAWNS[e["method"]]}})
    if any(e["method"] == "SendAnimation" for e in s.get("events", [])):
        hooks.append({"type": "SendAnimatorValues"})
    if hooks:
        s["hooks"] = hooks
    return s


def machine(element):
    return {
        "parameters": [{"name": n, "type": k} for n, k in PARAMETERS],
        "layers": [{
            "name": "Base",
            "entry": "Movement",
            "states": with_powers(element, [movement_state()] + attack_states(element) + shared_states() +
                                  element_states(element)),
            "anyState": any_state(),
        }],
    }


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


def write_state(out, s, last):
    head = {k: v for k, v in s.items() if k in ("name", "length", "loop")}
    out.append("      " + compact(head)[:-1] + ",")
    keys = [k for k in ("events", "hooks", "transitions") if k in s]
    for n, key in enumerate(keys):
        out.append('        "%s": [' % key)
        for i, item in enumerate(s[key]):
            out.append("          " + compact(item) + ("," if i + 1 < len(s[key]) else ""))
        out.append("        ]" + ("," if n + 1 < len(keys) else ""))
    if not keys:
        out[-1] = out[-1][:-1]
    out.append("      }" + ("" if last else ","))


def render(m):
    out = ["{", '  "parameters": [']
    for i, p in enumerate(m["parameters"]):
        out.append("    " + compact(p) + ("," if i + 1 < len(m["parameters"]) else ""))
    out.append("  ],")
    out.append('  "layers": [ {')
    layer = m["layers"][0]
    out.append('    "name": %s, "entry": %s,' % (compact(layer["name"]), compact(layer["entry"])))
    out.append('    "states": [')
    for i, s in enumerate(layer["states"]):
        write_state(out, s, i + 1 == len(layer["states"]))
    out.append("    ],")
    out.append('    "anyState": [')
    for i, t in enumerate(layer["anyState"]):
        out.append("      " + compact(t) + ("," if i + 1 < len(layer["anyState"]) else ""))
    out.append("    ]")
    out.append("  } ]")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    for element in ATTACKS:
        m = machine(element)
        text = render(m)
        assert json.loads(text) == m
        with open(os.path.join(HERE, element + ".json"), "w") as f:
            f.write("// The classic fighter's state machine for %s fighters, written by build_machines.py\n"
                    "// beside this file from the machine all elements share (see there); edit the script.\n"
                    % element)
            f.write(text)


if __name__ == "__main__":
    main()
