#!/usr/bin/env python3
"""Writes the people of the game to content/: the figure prefabs (enemies, innocents, hostages,
AI characters), their ragdolls and their animation clips, all from one skeleton so that part
names, pivots and joint places agree.

Run from the repository: tools/make_people.py [content-dir]
"""
import json
import math
import sys
from pathlib import Path

SKIN = [0.86, 0.68, 0.52]
SHOE = [0.1, 0.09, 0.08]
GUN = [0.05, 0.05, 0.05]

# Clothing per kind: what reads at a glance through the scope.
LOOKS = {
    "enemy": {"shirt": [0.12, 0.12, 0.14], "sleeve": [0.12, 0.12, 0.14], "trousers": [0.16, 0.16, 0.15],
              "band": [0.85, 0.08, 0.08], "hair": [0.08, 0.07, 0.06]},
    "innocent": {"shirt": [0.55, 0.78, 0.95], "sleeve": SKIN, "trousers": [0.62, 0.58, 0.5],
                 "band": None, "hair": [0.3, 0.2, 0.12]},
    "hostage": {"shirt": [0.95, 0.85, 0.2], "sleeve": [0.95, 0.85, 0.2], "trousers": [0.45, 0.4, 0.32],
                "band": None, "hair": [0.25, 0.18, 0.1]},
}

# The skeleton: part name -> (parent, pivot relative to the parent's pivot). The hips' pivot is
# relative to the figure's feet (its object's origin).
HIP_Y = 0.95
SKELETON = {
    "Hips": (None, [0, HIP_Y, 0]),
    "Torso": ("Hips", [0, 0.08, 0]),
    "HeadModel": ("Torso", [0, 0.5, 0]),
    "UpperArmL": ("Torso", [-0.27, 0.44, 0]),
    "LowerArmL": ("UpperArmL", [0, -0.3, 0]),
    "UpperArmR": ("Torso", [0.27, 0.44, 0]),
    "LowerArmR": ("UpperArmR", [0, -0.3, 0]),
    "UpperLegL": ("Hips", [-0.1, -0.05, 0]),
    "LowerLegL": ("UpperLegL", [0, -0.43, 0]),
    "FootL": ("LowerLegL", [0, -0.4, 0]),
    "UpperLegR": ("Hips", [0.1, -0.05, 0]),
    "LowerLegR": ("UpperLegR", [0, -0.43, 0]),
    "FootR": ("LowerLegR", [0, -0.4, 0]),
}
UPPER_LEG = 0.43
LOWER_LEG = 0.40
LEG = UPPER_LEG + LOWER_LEG  # hip joint to ankle
ANKLE_Y = HIP_Y - 0.05 - LEG


def r(v):
    return [round(x, 4) for x in v]


def mesh(name, kind, position, scale, color, rotation=None):
    o = {"name": name, "position": r(position), "scale": r(scale),
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": r(color)}]}
    if rotation:
        o["rotation"] = r(rotation)
    return o


def part_meshes(name, look, armed):
    """The visible pieces of one part, in the part's own space (its pivot at the origin)."""
    m = []
    if name == "Hips":
        m.append(mesh("Pelvis", "box", [0, 0, 0], [0.34, 0.2, 0.2], look["trousers"]))
    elif name == "Torso":
        m.append(mesh("Chest", "box", [0, 0.24, 0], [0.42, 0.48, 0.24], look["shirt"]))
        if look["band"]:
            m.append(mesh("Band", "box", [0, 0.3, 0], [0.44, 0.08, 0.26], look["band"]))
    elif name == "HeadModel":
        m.append(mesh("Face", "sphere", [0, 0.16, 0], [0.24, 0.27, 0.24], SKIN))
        m.append(mesh("Hair", "sphere", [0, 0.22, -0.02], [0.25, 0.17, 0.24], look["hair"]))
    elif name.startswith("UpperArm"):
        m.append(mesh("Sleeve", "box", [0, -0.15, 0], [0.12, 0.32, 0.12], look["shirt"]))
    elif name.startswith("LowerArm"):
        m.append(mesh("Forearm", "box", [0, -0.14, 0], [0.1, 0.3, 0.1], look["sleeve"]))
    elif name.startswith("UpperLeg"):
        m.append(mesh("Thigh", "box", [0, -0.21, 0], [0.15, 0.44, 0.16], look["trousers"]))
    elif name.startswith("LowerLeg"):
        m.append(mesh("Shin", "box", [0, -0.2, 0], [0.13, 0.42, 0.14], look["trousers"]))
    elif name.startswith("Foot"):
        m.append(mesh("Shoe", "box", [0, -0.035, 0.05], [0.12, 0.07, 0.24], SHOE))
    if armed and name == "Torso":
        # Held across the chest, muzzle up past the left shoulder: a line no unarmed figure has.
        m.append({"name": "Rifle", "position": [0.0, 0.22, 0.17], "rotation": [0, 0, 48],
                  "children": [mesh("Stock", "box", [0, -0.36, 0], [0.08, 0.26, 0.07], GUN),
                               mesh("Gun", "box", [0, 0.08, 0], [0.06, 0.7, 0.06], GUN),
                               mesh("Magazine", "box", [0, -0.08, 0.06], [0.05, 0.14, 0.08], GUN)]})
    return m


# Rest rotations (Euler degrees, pitch yaw roll) of each pose. A positive pitch swings a
# hanging limb backwards.
POSES = {
    "armed": {"UpperArmL": [-35, 0, -8], "LowerArmL": [-75, 0, 0],
              "UpperArmR": [-20, 0, 6], "LowerArmR": [-65, 0, 0]},
    "relaxed": {"UpperArmL": [0, 0, -7], "LowerArmL": [-8, 0, 0],
                "UpperArmR": [0, 0, 7], "LowerArmR": [-8, 0, 0]},
    # On the knees, hands up.
    "kneeling": {"Hips": [0, 0, 0], "UpperLegL": [-8, 0, 0], "LowerLegL": [95, 0, 0],
                 "FootL": [-10, 0, 0], "UpperLegR": [-8, 0, 0], "LowerLegR": [95, 0, 0],
                 "FootR": [-10, 0, 0], "UpperArmL": [-165, 0, -25], "LowerArmL": [-20, 0, 0],
                 "UpperArmR": [-165, 0, 25], "LowerArmR": [-20, 0, 0]},
}
KNEEL_HIP_Y = 0.55


def build_part(name, look, armed, pose, hip_y):
    parent, pivot = SKELETON[name]
    pivot = list(pivot)
    if name == "Hips":
        pivot[1] = hip_y
    o = {"name": name, "position": r(pivot)}
    rot = POSES[pose].get(name)
    if rot:
        o["rotation"] = r(rot)
    kids = part_meshes(name, look, armed)
    kids += [build_part(c, look, armed, pose, hip_y) for c, (p, _) in SKELETON.items() if p == name]
    o["children"] = kids
    return o


def figure(kind, pose):
    """The figure's parts as one child tree, rooted at the hips."""
    look = LOOKS[kind]
    hip_y = KNEEL_HIP_Y if pose == "kneeling" else HIP_Y
    return build_part("Hips", look, pose == "armed", pose, hip_y)


def blob_shadow(size=0.9):
    return {"name": "Shadow", "position": [0, 0.03, 0], "rotation": [90, 0, 0],
            "scale": [size, size, size],
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/shadow"},
                            "color": [0, 0, 0, 0.45], "sortingOrder": -10}]}


def write(root, name, obj):
    path = root / "prefabs" / f"{name}.json"
    path.write_text(json.dumps(obj, indent=1, ensure_ascii=False) + "\n")


def head_zone():
    return {"name": "Head", "position": [0, 1.72, 0],
            "components": [{"type": "SphereCollider", "radius": 0.17, "isTrigger": True},
                           {"type": "headshot",
                            "headshoteffect": {"asset": "prefabs/effects/headshot"},
                            "bloodeffect": {"asset": "prefabs/effects/blood"},
                            "Ragdoll": {"asset": "prefabs/ragdoll_enemy"},
                            "enemey": {"ref": "."}}]}


def body_trigger(height):
    return {"type": "CapsuleCollider", "radius": 0.32, "height": height,
            "center": [0, height / 2, 0], "isTrigger": True}


def enemies(root, extra):
    effects = {"bloodeffect": {"asset": "prefabs/effects/blood"},
               "skulleffect": {"asset": "prefabs/effects/skull"}}
    standing = {"name": "Enemy", "tag": "Enemey",
                "components": [body_trigger(1.55),
                               {"type": "idleenemey", **effects,
                                "idleragdoll": {"asset": "prefabs/ragdoll_enemy"}}] + extra("armed"),
                "children": [figure("enemy", "armed"), head_zone(), blob_shadow()]}
    write(root, "enemy_standing", standing)
    walker = {"name": "Enemy", "tag": "Enemey",
              "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                             body_trigger(1.55),
                             {"type": "Enemey", **effects,
                              "Ragdoll": {"asset": "prefabs/ragdoll_enemy"}}] + extra("armed"),
              "children": [figure("enemy", "armed"), head_zone(), blob_shadow()]}
    write(root, "enemy_walker", walker)


def innocents(root, extra):
    effects = {"bloodeffect": {"asset": "prefabs/effects/blood"},
               "innokill": {"asset": "prefabs/effects/innocent_hit"}}
    standing = {"name": "Innocent",
                "components": [body_trigger(1.9),
                               {"type": "innocent", **effects,
                                "innoragdoll": {"asset": "prefabs/ragdoll_innocent"}}] + extra("relaxed"),
                "children": [figure("innocent", "relaxed"), blob_shadow()]}
    write(root, "innocent_standing", standing)
    running = {"name": "Runner",
               "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                              body_trigger(1.9),
                              {"type": "innocentrun", "plaspeed": 3,
                               "Ragdoll": {"asset": "prefabs/ragdoll_innocent"}, **effects}] + extra("runner"),
               "children": [figure("innocent", "relaxed"), blob_shadow()]}
    write(root, "innocent_running", running)


def hostages(root, extra):
    group = {"name": "Hostages", "children": []}
    for i, x in enumerate([-0.8, 0, 0.8]):
        group["children"].append({"name": f"Hostage{i}", "position": [x, 0, 0],
                                  "components": extra("kneeling"),
                                  "children": [figure("hostage", "kneeling"), blob_shadow(0.8)]})
    write(root, "hostages", group)


AI_COMMON = {"walkSpeed": 3, "rotationSpeed": 20, "resetTimeRange": [1, 2], "wanderRandom": 0.3,
             "wanderRaycastDistance": 0.5, "wanderTimeRange": [2, 4], "chaseRadius": 8,
             "attackinterval": 1, "attackRadius": 1}


def ai_characters(root, extra):
    animator = {"type": "Animator",
                "parameters": [{"name": "walk", "type": "bool"}, {"name": "attack", "type": "trigger"}]}
    mover = {"name": "AICharacter",
             "components": [{"type": "CharacterMover", "center": [0, 1, 0], "radius": 0.4, "height": 2},
                            animator,
                            {"type": "AIWithCharacterController", "AIBehaviourType": "PATROL",
                             "AIControllerType": "CharacterController", **AI_COMMON}] + extra("armed"),
             "children": [figure("enemy", "armed"), blob_shadow()]}
    write(root, "ai_character_mover", mover)
    agent = {"name": "AICharacter",
             "components": [{"type": "NavMeshAgent", "speed": 3, "angularSpeed": 240, "acceleration": 8,
                             "stoppingDistance": 0, "radius": 0.4, "height": 2},
                            animator,
                            {"type": "AIWithCharacterController", "AIBehaviourType": "PATROL",
                             "AIControllerType": "NavmeshAgent", **AI_COMMON}] + extra("armed"),
             "children": [figure("enemy", "armed"), blob_shadow()]}
    write(root, "ai_character_agent", agent)


# The ragdoll: the figure's parts side by side under one root, each a rigid body on the
# ragdoll layer, held to its parent part by a joint. Feet ride on the lower legs.
RAGDOLL_LAYER = 9
BODY = {
    "Hips": (12, {"type": "BoxCollider", "size": [0.32, 0.2, 0.2]}),
    "Torso": (18, {"type": "BoxCollider", "size": [0.4, 0.46, 0.22], "center": [0, 0.24, 0]}),
    "HeadModel": (5, {"type": "SphereCollider", "radius": 0.13, "center": [0, 0.16, 0]}),
    "UpperArm": (2.5, {"type": "CapsuleCollider", "radius": 0.06, "height": 0.34, "center": [0, -0.15, 0]}),
    "LowerArm": (2, {"type": "CapsuleCollider", "radius": 0.05, "height": 0.32, "center": [0, -0.15, 0]}),
    "UpperLeg": (7, {"type": "CapsuleCollider", "radius": 0.08, "height": 0.44, "center": [0, -0.21, 0]}),
    "LowerLeg": (4, {"type": "CapsuleCollider", "radius": 0.07, "height": 0.47, "center": [0, -0.225, 0]}),
}
JOINTS = {
    "Torso": {"kind": "coneTwist", "axis": [0, 1, 0], "swingLimit": 35, "twistLimit": 20},
    "HeadModel": {"kind": "coneTwist", "axis": [0, 1, 0], "swingLimit": 40, "twistLimit": 40},
    "UpperArm": {"kind": "coneTwist", "axis": [0, -1, 0], "swingLimit": 80, "twistLimit": 30},
    "LowerArm": {"kind": "hinge", "axis": [1, 0, 0], "lowerLimit": -140, "upperLimit": 2},
    "UpperLeg": {"kind": "coneTwist", "axis": [0, -1, 0], "swingLimit": 60, "twistLimit": 20},
    "LowerLeg": {"kind": "hinge", "axis": [1, 0, 0], "lowerLimit": -2, "upperLimit": 140},
}


def world_pivot(name):
    parent, pivot = SKELETON[name]
    if parent is None:
        return list(pivot)
    base = world_pivot(parent)
    return [a + b for a, b in zip(base, pivot)]


def ragdoll(kind):
    look = LOOKS[kind]
    parts = []
    for name in SKELETON:
        if name.startswith("Foot"):
            continue
        family = name.rstrip("LR") if name[-1] in "LR" else name
        mass, collider = BODY[family]
        comps = [{"type": "Rigidbody", "mass": mass, "drag": 0.1, "angularDrag": 0.8}, collider]
        parent = SKELETON[name][0]
        if parent:
            comps.append({"type": "Joint", "connectedBody": {"ref": f"{parent}#Rigidbody"},
                          **JOINTS[family]})
        kids = part_meshes(name, look, False)
        if name.startswith("LowerLeg"):
            foot = "Foot" + name[-1]
            shoe = part_meshes(foot, look, False)[0]
            shoe["position"] = r([a + b for a, b in zip(SKELETON[foot][1], shoe["position"])])
            kids.append(shoe)
        parts.append({"name": name, "layer": RAGDOLL_LAYER, "position": r(world_pivot(name)),
                      "components": comps, "children": kids})
    return parts


def ragdolls(root):
    write(root, "ragdoll_enemy", {"name": "EnemyRagdoll", "components": [{"type": "Ragdoll"}],
                                  "children": ragdoll("enemy")})
    write(root, "ragdoll_innocent", {"name": "InnocentRagdoll", "components": [{"type": "Ragdoll"}],
                                     "children": ragdoll("innocent")})


# ---- animation clips ------------------------------------------------------------------------
# Rotations are [pitch, yaw, roll] degrees on top of each part's rest pose.

def track(part, times, rotations, offsets=None):
    t = {"part": part, "times": [round(x, 4) for x in times], "rotations": [r(v) for v in rotations]}
    if offsets is not None:
        t["offsets"] = [r(v) for v in offsets]
    return t


def gait(stride, length, arms, knee=55.0, keys=32):
    """A walk or run whose planted foot stays put: during its stance the leg is straight and
    turns so that the ankle moves back under the hips exactly as fast as the body moves on,
    and the hips ride at the height that the straight leg gives."""
    times = [length * i / keys for i in range(keys + 1)]
    legs = {"L": ([], [], []), "R": ([], [], [])}
    hips, torso, arm_l, arm_r = [], [], [], []
    for i in range(keys + 1):
        p = i / keys
        thigh_of = {}
        for side, shift in (("L", 0.0), ("R", 0.5)):
            q = (p + shift) % 1.0
            if q < 0.5:  # stance: from a quarter stride ahead to a quarter behind
                zf = stride / 4 - stride * q
                thigh = -math.degrees(math.asin(zf / LEG))
                bend = 0.0
            else:  # swing: the foot comes forward, the knee folding to clear the ground
                s_ = (q - 0.5) / 0.5
                zf = -stride / 4 + (stride / 2) * (0.5 - 0.5 * math.cos(math.pi * s_))
                bend = knee * math.sin(math.pi * s_)
                thigh = -math.degrees(math.asin(max(-1.0, min(1.0, zf / LEG)))) - 0.5 * bend
            thigh_of[side] = (thigh, bend, q < 0.5)
            ul, ll, ft = legs[side]
            ul.append([thigh, 0, 0])
            ll.append([bend, 0, 0])
            ft.append([-(thigh + bend), 0, 0])
        stance = [v for v in thigh_of.values() if v[2]]
        drop = min(LEG * (math.cos(math.radians(v[0])) - 1.0) for v in stance) if stance else 0.0
        hips.append([0, drop, 0])
        torso.append([2 if arms else 0, 4 * math.sin(2 * math.pi * p), 0])
        arm_l.append([0.6 * thigh_of["R"][0], 0, 0])
        arm_r.append([0.6 * thigh_of["L"][0], 0, 0])
    tracks = [track("Hips", times, [[0, 0, 0]] * (keys + 1), hips), track("Torso", times, torso)]
    for side in "LR":
        ul, ll, ft = legs[side]
        tracks += [track("UpperLeg" + side, times, ul), track("LowerLeg" + side, times, ll),
                   track("Foot" + side, times, ft)]
    if arms:
        tracks += [track("UpperArmL", times, arm_l), track("UpperArmR", times, arm_r),
                   track("LowerArmL", times, [[-12, 0, 0]] * (keys + 1)),
                   track("LowerArmR", times, [[-12, 0, 0]] * (keys + 1))]
    return {"length": length, "loop": True, "stride": round(stride, 4), "tracks": tracks}


def breathing(length, arms, amount=1.5):
    times = [0, length / 2, length]
    tracks = [track("Torso", times, [[0, 0, 0], [-amount, 0, 0], [0, 0, 0]]),
              track("HeadModel", times, [[0, 0, 0], [amount, 2, 0], [0, 0, 0]])]
    if arms:
        tracks += [track("UpperArmL", times, [[0, 0, 0], [0, 0, -2], [0, 0, 0]]),
                   track("UpperArmR", times, [[0, 0, 0], [0, 0, 2], [0, 0, 0]])]
    return {"length": length, "loop": True, "tracks": tracks}


def attack_clip():
    # A lunge with the rifle butt: lean in, strike, come back.
    times = [0, 0.2, 0.35, 0.8]
    return {"length": 0.8, "loop": False, "tracks": [
        track("Torso", times, [[0, 0, 0], [-8, -25, 0], [18, 20, 0], [0, 0, 0]]),
        track("UpperArmR", times, [[0, 0, 0], [30, 0, 10], [-50, 0, 0], [0, 0, 0]]),
        track("UpperArmL", times, [[0, 0, 0], [20, 0, 0], [-40, 0, 0], [0, 0, 0]]),
        track("UpperLegL", times, [[0, 0, 0], [-10, 0, 0], [-25, 0, 0], [0, 0, 0]]),
        track("LowerLegL", times, [[0, 0, 0], [10, 0, 0], [25, 0, 0], [0, 0, 0]])]}


def kneel_clip():
    # Raised hands that shake a little.
    times = [0, 0.6, 1.2, 1.8, 2.4]
    shake = [[0, 0, 0], [-6, 0, 3], [0, 0, 0], [-4, 0, -3], [0, 0, 0]]
    return {"length": 2.4, "loop": True, "tracks": [
        track("UpperArmL", times, shake), track("UpperArmR", times, [[a, b, -c] for a, b, c in shake]),
        track("HeadModel", times, [[0, 0, 0], [8, -10, 0], [10, 0, 0], [8, 10, 0], [0, 0, 0]])]}


def rifle_ready_clip():
    # The rifle comes up into the hands after the reload and holds there.
    times = [0, 0.25, 0.45]
    return {"length": 0.45, "loop": False, "tracks": [
        track(".", times, [[25, -8, 10], [-3, 0, 0], [0, 0, 0]],
              [[0.05, -0.3, -0.15], [0, 0.01, 0.02], [0, 0, 0]])]}


CLIPS = {
    "walk": lambda: gait(1.3, 1.1, True),
    "walk_armed": lambda: gait(1.2, 1.1, False),
    "run": lambda: gait(2.0, 0.75, True, knee=85.0),
    "idle": lambda: breathing(3.0, True),
    "idle_armed": lambda: breathing(3.4, False),
    "attack": attack_clip,
    "kneel": kneel_clip,
    "rifle_ready": rifle_ready_clip,
}


def clips(root):
    (root / "animations").mkdir(exist_ok=True)
    for name, make in CLIPS.items():
        (root / "animations" / f"{name}.json").write_text(json.dumps(make(), indent=1) + "\n")


def player(pose):
    a = lambda name: {"asset": f"animations/{name}"}
    if pose == "armed":
        return [{"type": "AnimationPlayer", "idle": a("idle_armed"), "walk": a("walk_armed"),
                 "attack": a("attack")}]
    if pose == "relaxed":
        return [{"type": "AnimationPlayer", "idle": a("idle"), "walk": a("walk")}]
    if pose == "runner":
        return [{"type": "AnimationPlayer", "idle": a("idle"), "walk": a("run")}]
    if pose == "kneeling":
        return [{"type": "AnimationPlayer", "idle": a("kneel")}]
    return []


def no_extra(_pose):
    return []


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    extra = player
    clips(root)
    enemies(root, extra)
    innocents(root, extra)
    hostages(root, extra)
    ai_characters(root, extra)
    ragdolls(root)


if __name__ == "__main__":
    main()
