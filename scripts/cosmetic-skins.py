#!/usr/bin/env python3
"""Draws the night market's skins into assets/sprites/Cosmetics: every skin "<id>_<own id>" of the
objects that wear it (the default picture recoloured within the house palette), the cat skins'
frames and animation sets (same states and events as Mundo's own), and the market icon "<id>".
Run it again after adding a row to design/sheets/Cosmetics.csv and a recolouring below."""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")
OUT = os.path.join(SPRITES, "Cosmetics")

FELT = ["#3E9A62", "#2E7D4F", "#1F5C3A", "#15402A"]  # light .. deep
CAT = ["#D9DEE4", "#B8BEC6", "#8D949E"]             # light .. dark fur
CAT_EYES = "#5CC25A"

# id -> colour map applied to the default pictures of its type.
SKINS = {
    "velvet_table": dict(zip(FELT, ["#8E5BD0", "#8E5BD0", "#633E1D", "#2B2118"])),
    "crimson_table": dict(zip(FELT, ["#E5484D", "#E5484D", "#633E1D", "#2B2118"])),
    "midnight_table": dict(zip(FELT, ["#3A7BD5", "#3A7BD5", "#2B2118", "#2B2118"])),
    "golden_table": dict(zip(FELT, ["#FFE08A", "#F5B82E", "#C98A12", "#8B5A2B"]), **{"#F5B82E": "#E5484D"}),
    "cork_mat": {"#F06CA8": "#B07842"},
    "lime_mat": {"#F06CA8": "#5CC25A"},
    "royal_mat": {"#F06CA8": "#8E5BD0"},
    "retro_phone": {"#E5484D": "#FFF4DC"},
    "mint_phone": {"#E5484D": "#2BB3A3"},
    "golden_phone": {"#E5484D": "#F5B82E"},
    "tuxedo_cat": dict(zip(CAT, ["#FFFFFF", "#2B2118", "#2B2118"]), **{CAT_EYES: "#FFD23F"}),
    "ginger_cat": dict(zip(CAT, ["#FFF4DC", "#F28C28", "#C98A12"])),
}

# type -> [(folder, default picture or animation set, is an animation set)]
OBJECTS = {
    "table": [("Table", "Table_Felt", False)],
    "mat": [("Fan", "StickyMat_Pad", False)],
    "phone": [("Table", "Phone_Handset", False)],
    "cat": [("Mundo", "Mundo_Paw", True), ("Mundo", "Mundo_Sleep", True)],
}
# The picture the market shows for a skin of each type.
ICON = {"table": "Table_Felt", "mat": "StickyMat_Pad", "phone": "Phone_Handset", "cat": "Mundo_Idle"}


def read(folder, name, ext):
    with open(os.path.join(SPRITES, folder, name + ext), encoding="utf-8") as f:
        return f.read()


def write(name, text):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def recolour(svg, colours, what):
    out = re.sub(r"#[0-9A-Fa-f]{6}", lambda m: colours.get(m.group(0).upper(), m.group(0).upper()), svg)
    return re.sub(r"<!--.*?-->", f"<!-- {what}. Drawn by scripts/cosmetic-skins.py. -->", out, count=1, flags=re.S)


def own_id(name):
    return name.split("_")[1]


def main():
    os.makedirs(OUT, exist_ok=True)
    count = 0
    for cid, colours in SKINS.items():
        kind = cid.split("_")[1]
        for folder, default, animation in OBJECTS[kind]:
            if not animation:
                write(f"{cid}_{own_id(default)}.svg",
                      recolour(read(folder, default, ".svg"), colours, f"Skin {cid} of {default}"))
                count += 1
                continue
            anim = json.loads(read(folder, default, ".anim.json"))
            for state in anim["states"].values():
                frames = state.get("frames", [])
                for frame in frames:
                    frame["sprite"] = skin_frame(cid, folder, frame["sprite"], colours)
                if "sprites" in state:
                    state["sprites"] = [skin_frame(cid, folder, s, colours) for s in state["sprites"]]
            write(f"{cid}_{own_id(default)}.anim.json", json.dumps(anim, indent=2) + "\n")
            count += 1
        write(f"{cid}.svg", recolour(read(ICON_FOLDER[kind], ICON[kind], ".svg"), colours, f"Night market icon of {cid}"))
    print(f"{count} skins and {len(SKINS)} icons in {OUT}")


ICON_FOLDER = {"table": "Table", "mat": "Fan", "phone": "Table", "cat": "Mundo"}
_frames_written = set()


def skin_frame(cid, folder, sprite, colours):
    # Mundo_PawUp -> tuxedo_cat_PawUp; Mundo_Sleep_0 -> tuxedo_cat_Sleep_0.
    name = cid + sprite[sprite.index("_"):]
    if name not in _frames_written:
        _frames_written.add(name)
        write(name + ".svg", recolour(read(folder, sprite, ".svg"), colours, f"Skin {cid}, frame {sprite}"))
    return name


if __name__ == "__main__":
    main()
