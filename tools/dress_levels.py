#!/usr/bin/env python3
"""Dresses the scenery of the level scenes: buildings get windows, doors and a coping, ground
and roofs a mottled, jointed surface, the firing roof a parapet along its edges, lamps their
glow and a pool of light, and the dawn, dusk and night levels their light. Only objects under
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

# The light of the levels that are not set by day.
LIGHTS = {
    "level02": {"sunDirection": [-0.7, -0.35, 0.6], "sunColor": [1.0, 0.72, 0.5],
                "skyAmbient": [0.45, 0.4, 0.42], "groundAmbient": [0.28, 0.22, 0.2],
                "horizon": [0.95, 0.72, 0.55], "zenith": [0.45, 0.5, 0.75], "fogDensity": 0.009,
                "windowLights": 0.2},
    "level17": {"sunDirection": [0.3, -0.7, 0.6], "sunColor": [0.32, 0.38, 0.55],
                "skyAmbient": [0.2, 0.23, 0.32], "groundAmbient": [0.1, 0.1, 0.12],
                "horizon": [0.08, 0.1, 0.16], "zenith": [0.02, 0.03, 0.08],
                "ground": [0.05, 0.05, 0.07], "fogDensity": 0.011, "windowLights": 0.9},
    "level25": {"sunDirection": [0.8, -0.25, 0.5], "sunColor": [1.0, 0.6, 0.38],
                "skyAmbient": [0.42, 0.36, 0.4], "groundAmbient": [0.26, 0.2, 0.2],
                "horizon": [0.9, 0.55, 0.4], "zenith": [0.3, 0.3, 0.5], "fogDensity": 0.009,
                "windowLights": 0.45},
    "level26": {"sunDirection": [-0.3, -0.7, 0.6], "sunColor": [0.3, 0.35, 0.52],
                "skyAmbient": [0.2, 0.22, 0.32], "groundAmbient": [0.1, 0.1, 0.12],
                "horizon": [0.06, 0.07, 0.14], "zenith": [0.02, 0.02, 0.06],
                "ground": [0.04, 0.04, 0.06], "fogDensity": 0.011, "windowLights": 1.0},
}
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
    if name in LIGHTS and "Lighting" not in have:
        added.append({"name": "Lighting",
                      "components": [{"type": "SceneLighting", **LIGHTS[name]}]})
    kids += added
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
