#!/usr/bin/env python3
"""Writes the element-power templates into this folder: the earth prison, the ice prison, the
water side shields and the shadow grab. Edit the tables below and run `python3 build_powers.py`.

- "EarthPrison" (Earth down attack): a prison flies a short way; a fighter it touches is caught
  and held, the four walls close around it 1 s after it was made and open again when nobody was
  caught. "IcePrison" (Water down attack): the ice block that catches the same way and bursts
  after its time, or when its owner is hit.
- "WaterShieldLeft", "WaterShieldRight" (Water side attacks of the second set): a wall of water
  beside the fighter that stops the other side's attacks; while it stands, the fighter's side
  flag is raised (the CPU reads it).
- "ShadowHandGrab": the grab the shadow fighter's hold leaves on the held fighter.
- "ShadowTrap" (Shadow down attack): a trap laid a little ahead that stays a while; a fighter
  stepping on it is thrown, and one held by a shadow grab has the grab explode. "ShadowBolt"
  (Shadow basic attack): the basic bolt that, passing near one of its owner's traps, turns
  toward the enemy and is powered once.

The attacks carry a network view: online they are created through the multiplayer service by the
client of the fighter they are aimed at, and stream their layer to the copies.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
EXPLOSION = "VantorPrefabs/AttackExplosion"
COLORS = {"Water": [0.2, 0.5, 1.0], "Earth": [0.55, 0.4, 0.2], "Shadow": [0.35, 0.15, 0.5], "Ice": [0.7, 0.9, 1.0]}

PRISON_FLIGHT = (0.3, 0.45)   # GoForward speed, seconds of flight
WALL_OFFSET, WALL_TRAVEL = 1.6, 1.1
ICE_SECONDS = 3.5
SIDE_SHIELD_SECONDS = 4.0


def component(kind, enabled=True, **fields):
    c = {"type": kind}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def card(element, damage, defense, effect, category=""):
    d = {"Type": "Attack", "element": element, "Damage": damage, "Defense": defense, "ReleaseBy": "Player",
         "effect": effect}
    if category:
        d["category"] = category
    return component("Description", **d)


def attack_base(element, damage, defense, effect, size, center, category="", armed=True):
    return [card(element, damage, defense, effect, category), component("NetworkView"),
            component("Body", useGravity=False, isKinematic=True),
            component("BoxVolume", enabled=armed, isTrigger=True, center=center, size=size),
            component("AddToAttackManager"), component("ConfigAttackLayer"), component("AttackNetworkConfig"),
            component("ChangeRendererMat")]


def wall(name, position, axis, sign):
    # A wall closes toward the prison's centre along its own axis, and opens back out.
    close = {axis: -sign * WALL_TRAVEL}
    opening = {axis: sign * WALL_TRAVEL}
    size = [0.25, 2.2, 2.8] if axis == "moveRight" else [2.8, 2.2, 0.25]
    return {"name": name, "position": position, "components": [
        component("MoveObject", enabled=False, speed=0.25, finishMove=0.5, **close),
        component("MoveObject", enabled=False, speed=0.25, finishMove=0.5, **opening),
        component("MeshRenderer", shape="box", color=COLORS["Earth"] + [1.0], size=size, offset=[0, 1.1, 0])]}


def earth_prison():
    speed, seconds = PRISON_FLIGHT
    walls = [wall("WallRight", [WALL_OFFSET, 0, 0], "moveRight", 1), wall("WallLeft", [-WALL_OFFSET, 0, 0], "moveRight", -1),
             wall("WallFront", [0, 0, WALL_OFFSET], "moveForward", 1), wall("WallBack", [0, 0, -WALL_OFFSET], "moveForward", -1)]
    comps = attack_base("Earth", 1, 3, "prison", [0.5, 2, 0.5], [0, 1, 0]) + [
        component("GoForward", speed=speed, stopAfterTime=seconds),
        component("PrisonController", walls=[w["name"] for w in walls], delayRevert=1.0),
        component("DestroyOnCollision", explotion=EXPLOSION, onlySummonExplotion=True),
        # A backstop: a prison that holds nobody any more does not stay for ever.
        component("DestroyByTime", time=8.0),
        component("DestroyOnEdge"), component("DestroyByDeathZone"),
        component("MeshRenderer", shape="cylinder", color=COLORS["Earth"] + [0.9], size=[1.2, 0.1, 1.2])]
    return {"name": "EarthPrison", "tag": "Attack", "components": comps, "children": walls}


def ice_prison():
    speed, seconds = PRISON_FLIGHT
    comps = attack_base("Water", 1, 3, "prison", [0.5, 2, 0.5], [0, 1, 0]) + [
        component("GoForward", speed=speed, stopAfterTime=seconds),
        # The ice catches only while it flies; the block that stays is out of reach.
        component("DisableCollider", time=seconds + 0.1),
        component("IcePrisonController"),
        component("DestroyByTime", time=ICE_SECONDS, _finalExplotion="VantorPrefabs/IceBurst"),
        component("DestroyOnEdge"), component("DestroyByDeathZone"),
        component("MeshRenderer", shape="box", color=COLORS["Ice"] + [0.6], size=[1.5, 2.3, 1.5], offset=[0, 1.15, 0])]
    return {"name": "IcePrison", "tag": "Attack", "components": comps}


def side_shield(side):
    x = -1.3 if side == "Left" else 1.3
    comps = attack_base("Water", 1, 3, "No", [0.4, 2.2, 2.2], [x, 1.1, 0.3], category="waterShield") + [
        # The wall rises out of the floor.
        component("ChangeColliderScale_LM", startScale=[0.4, 0.2, 2.2], targetScale=[0.4, 2.2, 2.2], duration=0.3),
        component("WaterShieldOff"),
        component("StateMachine", asset="Powers/WaterSideShield"),
        component("DestroyOnCollision", explotion=EXPLOSION),
        component("DestroyByTime", time=SIDE_SHIELD_SECONDS),
        component("MeshRenderer", shape="box", color=COLORS["Water"] + [0.55], size=[0.3, 2.2, 2.2], offset=[x, 1.1, 0.3])]
    return {"name": "WaterShield" + side, "tag": "Attack", "components": comps}


def shadow_grab():
    color = COLORS["Shadow"]
    return {"name": "ShadowHandGrab", "components": [
        component("ShadowHandGrabController", disapearTime=2.5, magicCircle="MagicCircle", darkFire="DarkFire",
                  explotion=EXPLOSION),
        component("DestroyByTime_Basic", delay=4.0)],
        "children": [
            {"name": "MagicCircle", "position": [0, 0.05, 0], "components": [
                component("MeshRenderer", shape="cylinder", color=color + [0.8], size=[2.2, 0.02, 2.2])]},
            {"name": "DarkFire", "position": [0, 1, 0], "components": [
                component("ParticleSystem", loop=True, duration=1, startLifetime=0.5, startSpeed=1.2, startSize=0.3,
                          startColor=color + [1.0], rateOverTime=40),
                component("MeshRenderer", shape="capsule", color=color + [0.5], size=[1.1, 2.1, 1.1])]}]}


def shadow_trap():
    color = COLORS["Shadow"]
    comps = attack_base("Shadow", 1, 2, "ShadowTramp", [1.6, 0.4, 1.6], [0, 0.2, 0], armed=False) + [
        component("GoForward", speed=0.2, stopAfterTime=0.6),
        # Armed once laid, unless its owner was hit meanwhile.
        component("EnableCollider", time=0.6),
        component("DestroyOnCollision", explotion=EXPLOSION),
        component("DestroyByTime", time=6.0),
        component("DestroyOnEdge"), component("DestroyByDeathZone"),
        component("MeshRenderer", shape="cylinder", color=color + [0.9], size=[1.6, 0.05, 1.6])]
    return {"name": "ShadowTrap", "tag": "Attack", "components": comps}


def shadow_bolt():
    color = COLORS["Shadow"]
    comps = [card("Shadow", 1, 0, ""), component("NetworkView"),
             component("Body", useGravity=False, isKinematic=True),
             component("SphereVolume", isTrigger=True, center=[0, 1, 0], radius=0.55),
             component("AddToAttackManager"), component("ConfigAttackLayer"), component("AttackNetworkConfig"),
             component("ChangeRendererMat"),
             component("GoForward", speed=0.3),
             component("TrapPowerUp", powerUpFX="PowerUpFX", TrapFX=EXPLOSION, ScaleObject=""),
             component("DestroyOnCollision", explotion=EXPLOSION),
             component("DestroyByTime", time=1.8),
             component("DestroyOnEdge"), component("DestroyByDeathZone"),
             component("MeshRenderer", shape="sphere", color=color + [0.85], size=[1.1, 1.1, 1.1], offset=[0, 1, 0])]
    return {"name": "ShadowBolt", "tag": "Attack", "components": comps, "children": [
        {"name": "PowerUpFX", "active": False, "position": [0, 1, 0], "components": [
            component("ParticleSystem", loop=True, duration=1, startLifetime=0.4, startSpeed=2, startSize=0.3,
                      startColor=[0.8, 0.4, 1.0, 1.0], rateOverTime=40)]}]}


def ice_burst():
    color = COLORS["Ice"] + [1.0]
    return {"name": "IceBurst", "components": [
        component("ParticleSystem", duration=0.8, loop=False, startLifetime=0.8, startSize=0.8, startColor=color,
                  rateOverTime=0.0, burstCount=24, maxParticles=24),
        component("ParticleSystemRenderer", color=color), component("DestroyByTime_Basic", delay=0.8)]}


HEADERS = {
    "EarthPrison": "The earth prison of Earth fighters.",
    "IcePrison": "The ice prison of Water fighters.",
    "IceBurst": "The shards an ice prison leaves when it bursts.",
    "WaterShieldLeft": "The left water side shield of Water fighters.",
    "WaterShieldRight": "The right water side shield of Water fighters.",
    "ShadowHandGrab": "The shadow grab held on a fighter.",
    "ShadowTrap": "The shadow trap of Shadow fighters.",
    "ShadowBolt": "The basic bolt of Shadow fighters, powered by their traps.",
}


def render_node(t, indent):
    compact = lambda v: json.dumps(v, separators=(", ", ": "))
    pad = " " * indent
    head = {k: t[k] for k in ("name", "tag", "active", "position") if k in t}
    lines = [pad + compact(head)[:-1] + ","]
    lines.append(pad + '  "components": [')
    for i, c in enumerate(t["components"]):
        lines.append(pad + "    " + compact(c) + ("," if i + 1 < len(t["components"]) else ""))
    if "children" in t:
        lines.append(pad + "  ],")
        lines.append(pad + '  "children": [')
        for i, child in enumerate(t["children"]):
            sub = render_node(child, indent + 4)
            sub[-1] += "," if i + 1 < len(t["children"]) else ""
            lines += sub
        lines.append(pad + "  ]")
    else:
        lines.append(pad + "  ]")
    lines.append(pad + "}")
    lines[0] = pad + "{" + lines[0].strip()[1:]
    return lines


def render(t):
    text = "\n".join(render_node(t, 0)) + "\n"
    assert json.loads(text) == t, t["name"]
    return text


def main():
    for t in (earth_prison(), ice_prison(), ice_burst(), side_shield("Left"), side_shield("Right"), shadow_grab(),
              shadow_trap(), shadow_bolt()):
        with open(os.path.join(HERE, t["name"] + ".json"), "w") as f:
            f.write("// " + HEADERS[t["name"]] + " Written by build_powers.py beside this file; edit the script.\n")
            f.write(render(t))


if __name__ == "__main__":
    main()
