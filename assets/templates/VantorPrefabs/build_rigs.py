#!/usr/bin/env python3
"""Gives every fighter template in this folder its bone rig, in place (run it again after editing
a fighter's bones; a fighter that has its rig already is left as it is).

The fighters' named bones carry what moves them and what shows them:
- each limb bone is drawn as a thin capsule to the next bone (shape "limb"), the hands as small
  balls, and the body's own capsule is a torso, so that the limbs show beside it;
- the arms hang from the shoulders on spring bones (SSpringBone, pulled down, kept out of a sphere
  round the chest by the root's collider group), so they swing when the fighter moves or turns;
- the legs trail behind a run (RotBone), the head sways to the side the fighter moves to
  (BonePhysics) and the spine leans into the movement (RotateByMovement), the chest tilts with the
  fighter's movement (RotPart).
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

CHEST = "Hips/Spine/Chest"
ARMS = {  # bone path -> axis toward its child (the arms hang from the shoulders at rest)
    CHEST + "/LeftShoulder/LeftUpperArm": [-0.164, -0.986, 0],
    CHEST + "/LeftShoulder/LeftUpperArm/LeftLowerArm": [0, -1, 0],
    CHEST + "/RightShoulder/RightUpperArm": [0.164, -0.986, 0],
    CHEST + "/RightShoulder/RightUpperArm/RightLowerArm": [0, -1, 0],
}
# The arms' rest pose: bone name -> (position in the T pose, hanging position).
HANGING = {
    "LeftLowerArm": ([-0.3, 0, 0], [-0.05, -0.3, 0]), "LeftHand": ([-0.28, 0, 0], [0, -0.28, 0]),
    "RightLowerArm": ([0.3, 0, 0], [0.05, -0.3, 0]), "RightHand": ([0.28, 0, 0], [0, -0.28, 0]),
}
LIMBS = ("LeftShoulder", "LeftUpperArm", "LeftLowerArm", "RightShoulder", "RightUpperArm", "RightLowerArm",
         "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot", "Spine", "Neck")
HANDS = ("LeftHand", "RightHand")
TORSO = {"size": [0.7, 0.95, 0.5], "offset": [0, 1.3, 0]}


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


def component(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def bone_parts(name, color):
    limb_color = [round(c * 0.8, 3) for c in color[:3]] + [1]
    parts = []
    if name in LIMBS:
        parts.append(component("MeshRenderer", shape="limb", color=limb_color, size=[0.16, 0.16, 0.16]))
    if name in HANDS:
        parts.append(component("MeshRenderer", shape="sphere", color=limb_color, size=[0.18, 0.18, 0.18]))
    for path, axis in ARMS.items():
        if path.endswith("/" + name):
            parts.append(component("SSpringBone", boneAxis=axis, radius=0.1))
    if name in ("LeftUpperLeg", "RightUpperLeg"):
        parts.append(component("RotBone", speed=0.05))
    if name == "Head":
        parts.append(component("BonePhysics", target="", maxHorizontalMove=15, maxVerticalMove=0, twist=10))
    if name == "Spine":
        parts.append(component("RotateByMovement", OGangleLimit=12, SpineBone=CHEST))
    if name == "Chest":
        parts.append(component("SphereCollider", radius=0.3))
        parts.append(component("RotPart", target="", setValueByParent=False, speed=3, limitAngle=8))
    return parts


def rig(text):
    if '"SBoneGroup"' in text:
        return text
    body = re.search(r'\{"type": "MeshRenderer", "fields": \{"shape": "capsule", "color": (\[[^\]]*\])', text)
    color = json.loads(body.group(1))
    out = []
    for line in text.split("\n"):
        m = re.match(r'^(\s*)\{"name": "([A-Za-z]+)", "position": (\[[^\]]*\])(.*)$', line)
        if body and line.strip().startswith('{"type": "MeshRenderer", "fields": {"shape": "capsule"') and \
                '"size": [0.9, 2, 0.9]' in line:
            indent = line[:len(line) - len(line.lstrip())]
            bones = [path for path in ARMS]
            out.append(indent + compact(component("SBoneGroup", stiff=3, drag=0.85, bones=bones)) + ",")
            out.append(indent + compact(component("SColliderGroup", boneGroups=[""], colliders=[CHEST])) + ",")
            line = line.replace('"size": [0.9, 2, 0.9], "offset": [0, 1, 0]',
                                '"size": %s, "offset": %s' % (compact(TORSO["size"]), compact(TORSO["offset"])))
        elif m and bone_parts(m.group(2), color):
            indent, name, position, rest = m.groups()
            if name in HANGING and json.loads(position) == HANGING[name][0]:
                position = compact(HANGING[name][1])
            parts = bone_parts(name, color)
            if rest.startswith(', "components": ['):
                rest = ', "components": [' + ", ".join(compact(p) for p in parts) + ", " + rest[len(', "components": ['):]
            else:
                rest = ', "components": [' + ", ".join(compact(p) for p in parts) + "]" + rest
            line = indent + '{"name": "%s", "position": %s%s' % (name, position, rest)
        out.append(line)
    return "\n".join(out)


def main():
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(HERE, name)
        with open(path) as f:
            text = f.read()
        if '"name": "Hips"' not in text:
            continue
        new = rig(text)
        json.loads(re.sub(r"^//.*$", "", new, flags=re.M))
        if new != text:
            with open(path, "w") as f:
                f.write(new)


if __name__ == "__main__":
    main()
