#!/usr/bin/env python3
"""Writes the classic fighters' attack templates and their effects into this folder.

Every element has six attacks: the basic projectile, the up and down attacks (projectiles too),
the left and right side kicks (created beside the opponent, flying at it from the side; their
effect "LeftAttack" / "RightAttack" places them) and the landing wave made where a fighter lands.
The fighter state machines (../../statemachines/Fighter/build_machines.py) create the first five
from the attack clips' events, the animation hub the landing wave. Edit the tables below and run
`python3 build_attacks.py`; the JSON files are the content ("VantorPrefabs/AirBasic", ...).

An attack is one object tagged "Attack": its data card (`Description`: Damage against the
other's Defense in clashes, the reaction keyword `effect`), a kinematic body and a trigger
sphere, its registry entry, side flags and recolouring, its mover and its ends (clash or hit,
time, the arena's edge, the fall volume, and sinking away once its owner is hit).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

COLORS = {
    "Air": [0.75, 0.95, 1.0], "Water": [0.2, 0.5, 1.0], "Earth": [0.55, 0.4, 0.2],
    "Fire": [1.0, 0.4, 0.1], "Light": [1.0, 0.95, 0.5], "Shadow": [0.35, 0.15, 0.5],
    "Leaf": [0.3, 0.85, 0.3],
}

# kind -> (Damage, Defense, effect, GoForward speed, radius, seconds alive[, category])
ATTACKS = {
    "Air": {"Basic": (1, 0, "", 0.34, 0.5, 1.6), "Up": (2, 1, "flip", 0.3, 0.6, 1.6),
            "Down": (2, 1, "hit12", 0.26, 0.7, 1.6)},
    "Water": {"Basic": (1, 0, "", 0.28, 0.6, 1.8), "Up": (2, 1, "hit2", 0.26, 0.7, 1.8),
              "Down": (2, 1, "hit23", 0.22, 0.9, 1.8)},
    "Earth": {"Basic": (2, 1, "", 0.22, 0.7, 2.0), "Up": (3, 2, "fall3", 0.2, 0.9, 2.0),
              "Down": (3, 2, "hit2", 0.18, 1.0, 2.0)},
    "Fire": {"Basic": (1, 0, "", 0.3, 0.55, 1.8, "Fireball"), "Up": (2, 1, "hit23", 0.28, 0.65, 1.8),
             "Down": (3, 1, "fall3", 0.24, 0.8, 1.8)},
    "Light": {"Basic": (1, 0, "", 0.4, 0.45, 1.4), "Up": (2, 1, "hit12", 0.36, 0.55, 1.4),
              "Down": (2, 1, "flip", 0.3, 0.7, 1.4)},
    "Shadow": {"Basic": (1, 0, "", 0.3, 0.55, 1.8), "Up": (2, 1, "dizzy", 0.26, 0.65, 1.8),
               "Down": (2, 1, "hit2", 0.24, 0.8, 1.8)},
    "Leaf": {"Basic": (1, 0, "", 0.28, 0.55, 1.8), "Up": (2, 1, "hit12", 0.26, 0.65, 1.8),
             "Down": (2, 1, "poison", 0.22, 0.8, 1.8)},
}
KICK = (2, 1, 0.2, 0.7, 1.2)           # Damage, Defense, speed, radius, seconds
LANDING = (2, 3, "fall3", 2.2, 0.35)   # Damage, Defense, effect, radius, seconds

EXPLOSION = "VantorPrefabs/AttackExplosion"
FIRE_BURST = "VantorPrefabs/FireBurst"


def component(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def look(element, radius):
    color = COLORS[element]
    return [
        component("ParticleSystem", duration=1.0, loop=True, startLifetime=0.3, startSize=radius,
                  startColor=color + [1.0], rateOverTime=30.0, maxParticles=40),
        component("ParticleSystemRenderer", color=color + [1.0]),
        component("MeshRenderer", shape="sphere", color=color + [0.85],
                  size=[radius * 2] * 3, offset=[0, 1, 0]),
    ]


def attack(name, element, damage, defense, effect, radius, seconds, speed=None, category=""):
    description = {"Type": "Attack", "element": element, "Damage": damage, "Defense": defense,
                   "ReleaseBy": "Player"}
    if effect:
        description["effect"] = effect
    if category:
        description["category"] = category
    comps = [
        component("Description", **description),
        component("Body", useGravity=False, isKinematic=True),
        component("SphereVolume", isTrigger=True, center=[0, 1, 0], radius=radius),
        component("AddToAttackManager"),
        component("ConfigAttackLayer"),
        component("ChangeRendererMat"),
    ]
    if speed is not None:
        comps.append(component("GoForward", speed=speed))
    if category == "Fireball":
        comps.append(component("SummonOnCollision", Create=FIRE_BURST))
    comps += [
        component("DestroyOnCollision", explotion=EXPLOSION),
        component("DestroyByTime", time=seconds),
        component("DestroyOnEdge"),
        component("DestroyByDeathZone"),
    ]
    comps += look(element, radius)
    return {"name": name, "tag": "Attack", "components": comps}


def effect_template(name, color, size, seconds):
    return {"name": name, "components": [
        component("ParticleSystem", duration=seconds, loop=False, startLifetime=seconds, startSize=size,
                  startColor=color, rateOverTime=0.0, burstCount=20, maxParticles=20),
        component("ParticleSystemRenderer", color=color),
        component("DestroyByTime_Basic", delay=seconds),
    ]}


def templates():
    out = {}
    for element, kinds in ATTACKS.items():
        for kind, values in kinds.items():
            damage, defense, effect, speed, radius, seconds = values[:6]
            category = values[6] if len(values) > 6 else ""
            name = element + kind
            out[name] = attack(name, element, damage, defense, effect, radius, seconds, speed, category)
        damage, defense, speed, radius, seconds = KICK
        for side in ("Left", "Right"):
            name = element + side
            out[name] = attack(name, element, damage, defense, side + "Attack", radius, seconds, speed)
        damage, defense, effect, radius, seconds = LANDING
        name = element + "Landing"
        out[name] = attack(name, element, damage, defense, effect, radius, seconds)
    out["AttackExplosion"] = effect_template("AttackExplosion", [1, 1, 1, 1], 0.8, 0.6)
    out["FireBurst"] = effect_template("FireBurst", COLORS["Fire"] + [1.0], 1.2, 0.8)
    out["ShieldExplosion"] = effect_template("ShieldExplosion", [0.6, 0.9, 1.0, 1.0], 2.0, 1.0)
    return out


HEADERS = {
    "Basic": "the basic projectile", "Up": "the up attack", "Down": "the down attack",
    "Left": "the left side kick", "Right": "the right side kick", "Landing": "the landing wave",
}


def header(name):
    if name == "AttackExplosion":
        return "The burst an attack leaves where it breaks."
    if name == "FireBurst":
        return "The flames a fireball leaves where it strikes the other side."
    if name == "ShieldExplosion":
        return "The burst where a fighter stands when its shield is blown up."
    for element in ATTACKS:
        if name.startswith(element):
            return "%s: %s of %s fighters." % (name, HEADERS[name[len(element):]], element)
    return name


def render(t):
    compact = lambda v: json.dumps(v, separators=(", ", ": "))
    lines = ["{", '  "name": %s,' % compact(t["name"])]
    if "tag" in t:
        lines.append('  "tag": %s,' % compact(t["tag"]))
    lines.append('  "components": [')
    for i, c in enumerate(t["components"]):
        lines.append("    " + compact(c) + ("," if i + 1 < len(t["components"]) else ""))
    lines += ["  ]", "}"]
    text = "\n".join(lines) + "\n"
    assert json.loads(text) == t
    return text


def main():
    for name, t in templates().items():
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("// " + header(name) + " Written by build_attacks.py beside this file; edit the script.\n")
            f.write(render(t))


if __name__ == "__main__":
    main()
