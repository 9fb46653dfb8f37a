#!/usr/bin/env python3
"""Writes the classic fighters' attack templates and their effects into this folder.

Every element has six attacks: the basic projectile, the up and down attacks (projectiles too),
the left and right side kicks (created beside the opponent, flying at it from the side; their
effect "LeftAttack" / "RightAttack" places them) and the landing wave made where a fighter lands.
The fighter state machines (../../statemachines/Fighter/build_machines.py) create the first five
from the attack clips' events, the animation hub the landing wave. Edit the tables below and run
`python3 build_attacks.py`; the JSON files are the content ("VantorPrefabs/AirBasic", ...).

An attack is one object tagged "Attack": its data card (`Description`: Damage against the
other's Defense in clashes, the reaction keyword `effect`), its network view (online it is created
through the multiplayer service and streams its layer), a kinematic body and a trigger sphere, its
registry entry, side flags and recolouring, its mover and its ends (clash or hit, time, the arena's
edge, the fall volume, and sinking away once its owner is hit).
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
             "Down": (2, 1, "branchPrison", 0.22, 0.8, 2.4)},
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
    if name in MOVERS:
        return moving_attack(name, element, damage, defense, effect, radius, seconds, category)
    description = {"Type": "Attack", "element": element, "Damage": damage, "Defense": defense,
                   "ReleaseBy": "Player"}
    if effect:
        description["effect"] = effect
    if category:
        description["category"] = category
    comps = [
        component("Description", **description),
        component("NetworkView"),
        component("Body", useGravity=False, isKinematic=True),
        component("SphereVolume", isTrigger=True, center=[0, 1, 0], radius=radius),
        component("AddToAttackManager"),
        component("ConfigAttackLayer"),
        component("AttackNetworkConfig"),
        component("ChangeRendererMat"),
    ]
    if speed is not None:
        comps.append(component("GoForward", speed=speed))
    if category == "Fireball":
        comps.append(component("SummonOnCollision", Create=FIRE_BURST))
    comps += [
        component("DestroyOnCollision", explotion=EXPLOSION),
        component("DestroyNetObjByTime", time=seconds),
        component("DestroyOnEdge"),
        component("DestroyByDeathZone"),
    ]
    comps += look(element, radius)
    return {"name": name, "tag": "Attack", "components": comps}


def effect_template(name, color, size, seconds):
    # The view lets an attack's owner create the effect on every client (a timed end's explosion).
    return {"name": name, "components": [
        component("NetworkView"),
        component("ParticleSystem", duration=seconds, loop=False, startLifetime=seconds, startSize=size,
                  startColor=color, rateOverTime=0.0, burstCount=20, maxParticles=20),
        component("ParticleSystemRenderer", color=color),
        component("DestroyByTime_Basic", delay=seconds),
    ]}


# --- how the attacks move ---------------------------------------------------------------------
# Each element's attacks fly by its own movers and steer, split and leave things behind by the
# attack-side spawners: template name -> the components that replace the plain GoForward flight
# (per-physics-step speeds are distances per 0.02 s of game time).
def curve(*keys):
    return [list(k) for k in keys]


ROCK_DEPTH = 3.5  # a rock object rises to height 4; its body hangs this far below it

MOVERS = {
    "AirUp": [component("GoForward", speed=0.3),
              component("ZigzagController", moveDistance=0.05, switchTime=0.3)],
    "AirDown": [component("MoveForward", speed=9.0),
                component("ChangeMoveSpeed", newSpeed=18.0, delay=0.35),
                component("CreateObject", obj="VantorPrefabs/AirGust", delay=0.3, addPosition=[0, 0, 0.8])],
    "WaterBasic": [component("MoveWater", speed=0.3, timeToStart=0.1, changeDirectionAtStart=True),
                   component("SumonOnDestroy", obj="VantorPrefabs/WaterSplash")],
    "WaterUp": [component("MoveWater", speed=0.26, timeToStart=0.15, positionZ=0.5, changeDirectionAtStart=True),
                component("SumonByTime", create="VantorPrefabs/WaterWave", time=0.4, attack=True,
                          ignoreIfWeak=True, ignoreIfCollides=True)],
    "WaterDown": [component("MoveAttack", speed=0.25, speedFistMove=0.2, timeToStart=0.25,
                            StartPosition=[0, -1, 0], EndPosition=[0, 1, 1.5], changeDirectionAtStart=True)],
    "EarthBasic": [component("MoveRock", speed=0.25, sumonSpeed=0.6)],
    "EarthUp": [component("ChangeStartPosition", up=2.5), component("MoveBigRock", speed=0.25)],
    "EarthDown": [component("ChangeStartPosition", up=3.0),
                  component("FallMovement", mode=1, maxSpeed=11.5, duration=0.35, speedCurve=curve((0, -0.5), (1, -1))),
                  component("GoForward", speed=0.18, delay=0.35),
                  component("sumonOnCollider", sumon="VantorPrefabs/EarthDust")],
    "FireBasic": [component("GoForward", speed=0.3), component("Follow", speed=0.5, stopAfter=1.0)],
    "FireUp": [component("GoForward", speed=0.28), component("Follow", speed=0.4, startFaster=True, startSpeed=3.0,
                                                               startTime=0.3, stopAfter=1.2)],
    "FireDown": [component("GoForward", speed=0.24),
                 component("CreateByTime", creation="VantorPrefabs/FireTrail", delay=0.1, time=0.15)],
    "LightBasic": [component("MoveLight", speed=0.4, position=0.5, timeToStart=0.1)],
    "LightUp": [component("GoForward", speed=0.3),
                component("HomingAttack", delay=0.15, horizontalSpeed=120.0, verticalSpeed=30.0)],
    "LightDown": [component("GoForward", speed=0.26), component("LockToTarget", delay=0.2),
                  component("ObjectSpawner", obj="VantorPrefabs/LightSpark", interval=0.12, startDelay=0.1)],
    "ShadowBasic": [component("GoForward", speed=0.3),
                    component("ComplexMove", totalDuration=1.2, maxRightSpeed=3.0, maxForwardSpeed=0.0,
                              maxUpSpeed=0.0, rightCurve=curve((0, 1), (0.5, -1), (1, 0)))],
    "ShadowUp": [component("GoForward", speed=0.26),
                 component("ZigzagController", moveDistance=0.06, switchTime=0.25),
                 component("SumonChildAtk", atkTemplate="VantorPrefabs/ShadowShard", rotationOffset=[0, 25, 0])],
    # Rises out of the ground under the opposing fighter: its body starts 2 below the object.
    "ShadowDown": [component("SumonInOpponent"),
                   component("YMove", time=0.6, force=2.5, curve=curve((0, 0), (1, 1)))],
    "LeafUp": None,    # the hopping branch (branch_attack)
    "LeafDown": None,  # the branch prison (branch_prison)
}
# Where the body of a moving attack sits relative to its object (default: 1 up).
BODY_OFFSET = {"ShadowDown": -2.0}
ROCKS = ("EarthBasic", "EarthUp")

HEADERS_EXTRA = {
    "AirGust": "AirGust: the second gust an Air down attack leaves after a moment.",
    "WaterWave": "WaterWave: the second wave a Water up attack leaves behind it.",
    "WaterSplash": "The splash a Water basic shot leaves where it ends.",
    "EarthDust": "The dust an Earth rolling rock raises where it touches a fighter or attack.",
    "FireTrail": "The flames a Fire down attack drops along its way.",
    "LightSpark": "The sparks a Light down orb sheds while it flies.",
    "ShadowShard": "ShadowShard: the splinter a Shadow up attack throws off at an angle.",
    "LeafCrush": "LeafCrush: the crush of a Leaf branch prison that holds a fighter (it removes the prison).",
}


def base_components(element, damage, defense, effect, radius, category="", center=1.0):
    description = {"Type": "Attack", "element": element, "Damage": damage, "Defense": defense,
                   "ReleaseBy": "Player"}
    if effect:
        description["effect"] = effect
    if category:
        description["category"] = category
    return [
        component("Description", **description),
        component("NetworkView"),
        component("Body", useGravity=False, isKinematic=True),
        component("SphereVolume", isTrigger=True, center=[0, center, 0], radius=radius),
        component("AddToAttackManager"),
        component("ConfigAttackLayer"),
        component("AttackNetworkConfig"),
        component("ChangeRendererMat"),
    ]


def ends(seconds, explode=True):
    comps = [component("DestroyOnCollision", explotion=EXPLOSION)] if explode else []
    return comps + [component("DestroyNetObjByTime", time=seconds), component("DestroyOnEdge"),
                    component("DestroyByDeathZone")]


def look_at(element, radius, height):
    parts = look(element, radius)
    parts[-1]["fields"]["offset"] = [0, height, 0]
    return parts


def moving_attack(name, element, damage, defense, effect, radius, seconds, category):
    if name == "LeafUp":
        return branch_attack(name, element, damage, defense, effect, radius, seconds)
    if name == "LeafDown":
        return branch_prison(name, element, damage, defense, effect, radius, seconds)
    if name in ROCKS:
        comps = base_components(element, damage, defense, effect, radius, category, center=1.0 - ROCK_DEPTH)
        comps += MOVERS[name] + ends(seconds + 0.8)
        rock = {"name": "Rock", "position": [0, 1.0 - ROCK_DEPTH, 0], "components": look_at(element, radius, 0)}
        return {"name": name, "tag": "Attack", "components": comps, "children": [rock]}
    center = BODY_OFFSET.get(name, 1.0)
    comps = base_components(element, damage, defense, effect, radius, category, center=center)
    comps += MOVERS[name]
    if category == "Fireball":
        comps.append(component("SummonOnCollision", Create=FIRE_BURST))
    comps += ends(seconds)
    comps += look_at(element, radius, center)
    return {"name": name, "tag": "Attack", "components": comps}


def limb(color, thickness=0.14):
    return component("MeshRenderer", shape="limb", color=color + [1.0], size=[thickness] * 3)


def bone_chain(prefix, count, step, color):
    # Bone 1 inside bone 0 ... : each bone a limb to the next; the last a small bud.
    node = {"name": "%s%d" % (prefix, count), "position": step,
            "components": [component("MeshRenderer", shape="sphere", color=color + [1.0], size=[0.2] * 3)]}
    for n in range(count - 1, 0, -1):
        node = {"name": "%s%d" % (prefix, n), "position": step, "components": [limb(color)], "children": [node]}
    return node


def branch(tip_name, bones_name, tip_position, path_points, spacing, tip_components, color, bone_count=6):
    tip = {"name": tip_name, "position": tip_position, "components": tip_components + [
        component("PathController", limitPositions=path_points, limitDistance=spacing, bones=bones_name)]}
    chain = {"name": bones_name, "components": [component("BonePath", path=tip_name), limb(color)],
             "children": [bone_chain(bones_name + "Bone", bone_count, [0, 0, spacing * 2], color)]}
    return tip, chain


def branch_attack(name, element, damage, defense, effect, radius, seconds):
    """A branch that grows out of the ground toward the opponent: the attack flies straight, its
    tip hops from side to side above it and the tip's trail bends the branch's body."""
    color = COLORS[element]
    comps = base_components(element, damage, defense, effect, radius, center=0.6)
    comps += [component("MoveForward", speed=11.0),
              component("BranchPart", size=1.0, speed=1.0, jumpDistance=0.3, path="Tip", move="Tip", branch="Bones"),
              component("StopMovePath", movePath="Tip")]
    comps += ends(seconds)
    tip_parts = [component("MovePath", xSpeed=3.0, ySpeed=1.2, zSpeed=0.0, maxJumps=6,
                           curve=curve((0, 0), (0.5, 1), (1, 0))),
                 component("MeshRenderer", shape="sphere", color=color + [1.0], size=[radius * 1.2] * 3)]
    tip, chain = branch("Tip", "Bones", [0, 0.6, 0], 13, 0.25, tip_parts, color)
    return {"name": name, "tag": "Attack", "components": comps, "children": [tip, chain]}


def branch_prison(name, element, damage, defense, effect, radius, seconds):
    """Two branches that close around the opponent; a fighter caught is crushed by its owner's
    "PrisonExplosion" (LeafCrush), any other hit on it ends the prison."""
    color = COLORS[element]
    comps = base_components(element, damage, defense, effect, radius, center=1.0)
    comps += [
        component("RefHitCharacter"),
        component("AttackEvents", AttackHit=[
            {"target": "", "component": "branchPrisonController", "method": "TrapEnemy"},
            {"target": "", "component": "branchPrisonController", "method": "AddListernerOnEnemyDamage"}]),
        component("SimpleMove", speed=10.0, dir=[0, 0, 1]),
        component("RotateSelf"),
        component("branchPrisonController", hitCharacter="", branch1="Branch1", branch2="Branch2",
                  branchAnim="", explotionTemplate=EXPLOSION, destroyByTime=seconds),
        component("BranchPrisonAnim", move="", rotate="", branch1="Branch1", branch2="Branch2", time=2.0,
                  curve=curve((0, 1), (0.7, 1), (1, 0.1))),
        component("DestroyOnEdge"), component("DestroyByDeathZone"),
    ]
    comps += look(element, radius * 0.6)
    b1, c1 = branch("Branch1", "Bones1", [-1.3, 0.8, 0.6], 13, 0.25, [], color, 5)
    b2, c2 = branch("Branch2", "Bones2", [1.3, 0.8, 0.6], 13, 0.25, [], color, 5)
    return {"name": name, "tag": "Attack", "components": comps, "children": [b1, c1, b2, c2]}


def movement_templates():
    out = {}
    gust = attack("AirGust", "Air", 1, 0, "", 0.45, 1.0, 0.4)
    # The second gust veers a little to the right after a moment.
    gust["components"].insert(9, component("TurnAttack", delay=0.15, duration=0.3, speed=0.5, right=True))
    out["AirGust"] = gust
    wave = {"name": "WaterWave", "tag": "Attack", "components": base_components("Water", 1, 1, "hit2", 0.6) + [
        component("MoveWater", speed=0.3, changeDirectionAtStart=False)] + ends(1.2) + look("Water", 0.6)}
    out["WaterWave"] = wave
    shard = attack("ShadowShard", "Shadow", 1, 0, "", 0.4, 1.2, 0.32)
    out["ShadowShard"] = shard
    crush = {"name": "LeafCrush", "tag": "Attack", "components": base_components("Leaf", 3, 3, "fall3", 1.4) + [
        component("DestroyWhenCreated")] + ends(0.4, explode=False) + look("Leaf", 1.4)}
    out["LeafCrush"] = crush
    out["WaterSplash"] = effect_template("WaterSplash", COLORS["Water"] + [1.0], 0.9, 0.5)
    out["EarthDust"] = effect_template("EarthDust", COLORS["Earth"] + [1.0], 1.0, 0.6)
    out["FireTrail"] = effect_template("FireTrail", COLORS["Fire"] + [1.0], 0.5, 0.4)
    out["LightSpark"] = effect_template("LightSpark", COLORS["Light"] + [1.0], 0.3, 0.3)
    return out


def templates():
    out = movement_templates()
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
    if name in HEADERS_EXTRA:
        return HEADERS_EXTRA[name]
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
    if "children" in t:
        lines.append("  ],")
        lines.append('  "children": [')
        for i, c in enumerate(t["children"]):
            lines.append("    " + compact(c) + ("," if i + 1 < len(t["children"]) else ""))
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
