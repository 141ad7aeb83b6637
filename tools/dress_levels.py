#!/usr/bin/env python3
"""Dresses the scenery of the level scenes: buildings get windows, doors and a coping, ground
and roofs a mottled, jointed surface, the firing roof a parapet along its edges, lamps their
glow and a pool of light, and the windows of the dawn, dusk and night levels their light. Only objects under
each level's "Scenery" are touched, and running it again changes nothing.

Run from the repository: tools/dress_levels.py [content-dir]
"""
import json
import sys
from pathlib import Path

FACADES = ("NearBuilding", "Building", "FarBuilding", "Skyline", "Embassy", "Lodge", "Shops",
           "StoreFar", "Warehouse", "Hut", "Shed", "TowerCore", "FrontWall", "SideWall",
           "LeftWall", "RightWall", "BackWall", "GroundBase", "YardBase", "SiteBase", "QuayBase")
GROUNDS = ("Ground", "Roof", "FarRoof", "Yard", "Site", "Street", "Road", "Pavement", "Quay",
           "Desert", "Dune", "Mound", "Ridge", "Cliff", "Floor", "Slab", "Walkway", "TowerDeck",
           "UpperDeck", "Below", "Verge", "Cement", "HutRoof", "HutLeftRoof", "HutRightRoof")
GLOWS = ("Lamp", "LampLeft", "LampRight")

# How many windows shine in the levels that are not set by day.
WINDOW_LIGHTS = {"level02": 0.15, "level17": 0.9, "level25": 0.4, "level26": 1.0}
NIGHT = ("level17", "level26")


def named(name, prefixes):
    return any(name == p or (name.startswith(p) and name[len(p):].isdigit()) for p in prefixes)


def mesh_of(o):
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer":
            return c
    return None


def parapet(roof):
    """Low walls along the front and the sides of the firing roof: visual only, no collider,
    so that no shot can ever meet them."""
    px, py, pz = roof.get("position", [0, 0, 0])
    sx, sy, sz = roof.get("scale", [1, 1, 1])
    top = py + sy / 2
    h, t = 0.32, 0.25
    colour = [0.62, 0.6, 0.56]
    walls = [("RoofEdgeFront", [px, top + h / 2, pz + sz / 2 - t / 2], [sx, h, t]),
             ("RoofEdgeLeft", [px - sx / 2 + t / 2, top + h / 2, pz], [t, h, sz]),
             ("RoofEdgeRight", [px + sx / 2 - t / 2, top + h / 2, pz], [t, h, sz])]
    return [{"name": n, "position": [round(v, 4) for v in p], "scale": [round(v, 4) for v in s],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": colour}]}
            for n, p, s in walls]


def light_pool(lamp, night):
    x, _, z = lamp.get("position", [0, 0, 0])
    return {"name": lamp["name"] + "Light", "position": [x, 0.06, z], "rotation": [90, 0, 0],
            "scale": [9, 9, 9],
            "components": [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/glow"},
                            "color": [1.0, 0.82, 0.5, 0.45 if night else 0.2],
                            "sortingOrder": -20}]}


def dress(scene):
    name = scene["name"]
    scenery = next((o for o in scene["objects"] if o.get("name") == "Scenery"), None)
    if scenery is None:
        return False
    kids = scenery.setdefault("children", [])
    have = {k["name"] for k in kids}
    added = []
    for k in kids:
        m = mesh_of(k)
        if not m or m.get("mesh") != "box":
            continue
        n = k["name"]
        if named(n, FACADES):
            m["surface"] = "facade"
        elif named(n, GROUNDS):
            m["surface"] = "ground"
        elif n in GLOWS:
            m["surface"] = "glow"
            m["color"] = [1.0, 0.9, 0.6]
            if n + "Light" not in have:
                added.append(light_pool(k, name in NIGHT))
        if n == "Roof" and "RoofEdgeFront" not in have:
            added += parapet(k)
    kids += added
    if name in WINDOW_LIGHTS:
        frame = next((o for o in scene["objects"] if "include" in o), None)
        if frame is not None:
            env = frame.setdefault("override", {}).setdefault("Environment#Environment", {})
            env["windowLights"] = WINDOW_LIGHTS[name]
    return True


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    for f in sorted((root / "scenes").glob("level*.json")):
        scene = json.loads(f.read_text())
        before = json.dumps(scene, indent=1, ensure_ascii=False) + "\n"
        if dress(scene):
            after = json.dumps(scene, indent=1, ensure_ascii=False) + "\n"
            if after != before:
                f.write_text(after)
                print(f)


if __name__ == "__main__":
    main()
