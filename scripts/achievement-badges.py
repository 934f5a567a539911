#!/usr/bin/env python3
"""Draws the achievement badges: one medal per row of design/sheets/Achievements.csv, named after the
key, and its dark, padlocked "<key>_unachieved" twin, into assets/sprites/Achievements/Sprites.
Run it again after adding a row; pick the glyph and colour below."""
import csv
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sprites", "Achievements", "Sprites")
OUTLINE = "#2B2118"

# key -> (glyph, face colour, ring colour)
STYLE = {
    "Take Loan": ("coin", "#5CC25A", "#1F5C3A"),
    "Super Jackpot": ("star", "#F5B82E", "#C98A12"),
    "Broken Plates": ("plate", "#3A7BD5", "#1F5C3A"),
    "Jackpot on First Ticket": ("star", "#E5484D", "#C98A12"),
    "Trash Jackpot": ("trash", "#F28C28", "#633E1D"),
    "Speedrun": ("clock", "#2BB3A3", "#1F5C3A"),
    "Death_1": ("skull", "#8E5BD0", "#633E1D"),
    "Death_2": ("skull", "#8E5BD0", "#8D949E"),
    "Death_3": ("skull", "#8E5BD0", "#C98A12"),
    "Death_4": ("skull", "#E5484D", "#C98A12"),
    "Scratch Final Chance Without Dying": ("heart", "#E5484D", "#C98A12"),
    "Challenge Completed_Hard mode": ("crown", "#E5484D", "#633E1D"),
    "Bad kitty": ("cat", "#E5484D", "#633E1D"),
    "Lucky cat": ("cat", "#F5B82E", "#C98A12"),
    "Win your job": ("plate", "#F5B82E", "#8B5A2B"),
    "One of each please": ("cards", "#F06CA8", "#8B5A2B"),
    "Winning streak": ("bolt", "#F5B82E", "#E5484D"),
    "Skip a catalogue": ("cards", "#3A7BD5", "#633E1D"),
    "Spend all the worlds money": ("coin", "#F5B82E", "#633E1D"),
    "Nap time": ("moon", "#3A7BD5", "#15402A"),
    "Lucky ticket": ("star", "#5CC25A", "#1F5C3A"),
    "Big win": ("star", "#3A7BD5", "#C98A12"),
    "High level gambling": ("crown", "#8E5BD0", "#C98A12"),
    "Clicker minigame": ("cards", "#B8BEC6", "#8D949E"),
    "Idle game": ("clock", "#F28C28", "#633E1D"),
    "Max out skill tree": ("bolt", "#8E5BD0", "#C98A12"),
    "Visit the Night Market": ("moon", "#8E5BD0", "#15402A"),
    "Walk-in-closet": ("heart", "#F06CA8", "#8B5A2B"),
    "Honest work": ("plate", "#2BB3A3", "#8B5A2B"),
    "Workaholic": ("plate", "#E5484D", "#633E1D"),
    "Soul Siphon": ("flame", "#8E5BD0", "#633E1D"),
    "Wizard": ("star", "#8E5BD0", "#15402A"),
    "Time machine": ("clock", "#8E5BD0", "#C98A12"),
    "Faithful Servant": ("heart", "#2BB3A3", "#C98A12"),
    "Achievement Hunter": ("crown", "#F5B82E", "#C98A12"),
    "Trash Catalog": ("trash", "#3A7BD5", "#633E1D"),
    "Trash Loan": ("trash", "#5CC25A", "#633E1D"),
    "Spend Last Money On Upgrade": ("coin", "#E5484D", "#633E1D"),
}
CHALLENGE = ("crown", "#2BB3A3", "#633E1D")
DEFAULT = ("star", "#B8BEC6", "#8D949E")


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def glyph(kind, ink, light):
    if kind == "star":
        return f'<polygon points="{star(60, 58, 26, 11)}" fill="{light}"/>'
    if kind == "coin":
        return (f'<circle cx="60" cy="58" r="22" fill="{light}"/>'
                f'<circle cx="60" cy="58" r="14" fill="none" stroke="{ink}" stroke-width="4"/>'
                f'<rect x="57" y="48" width="6" height="20" rx="2" fill="{ink}"/>')
    if kind == "plate":
        return (f'<circle cx="60" cy="58" r="24" fill="{light}"/>'
                f'<circle cx="60" cy="58" r="15" fill="none" stroke="{ink}" stroke-width="3" stroke-opacity="0.5"/>')
    if kind == "skull":
        return (f'<circle cx="60" cy="54" r="20" fill="{light}"/>'
                f'<rect x="50" y="64" width="20" height="14" rx="3" fill="{light}"/>'
                f'<circle cx="52" cy="54" r="5" fill="{ink}"/><circle cx="68" cy="54" r="5" fill="{ink}"/>')
    if kind == "trash":
        return (f'<rect x="44" y="46" width="32" height="32" rx="4" fill="{light}"/>'
                f'<rect x="40" y="38" width="40" height="7" rx="3" fill="{light}"/>'
                f'<path d="M53 52 V72 M60 52 V72 M67 52 V72" stroke="{ink}" stroke-width="3" stroke-linecap="round"/>')
    if kind == "clock":
        return (f'<circle cx="60" cy="58" r="24" fill="{light}"/>'
                f'<path d="M60 58 V42 M60 58 L71 64" stroke="{ink}" stroke-width="4" stroke-linecap="round"/>')
    if kind == "heart":
        return (f'<path d="M60 80 C40 66 34 56 38 46 C42 36 56 36 60 46 C64 36 78 36 82 46 '
                f'C86 56 80 66 60 80 Z" fill="{light}"/>')
    if kind == "crown":
        return (f'<path d="M38 74 L36 44 L50 56 L60 38 L70 56 L84 44 L82 74 Z" fill="{light}"/>'
                f'<circle cx="60" cy="66" r="4" fill="{ink}"/>')
    if kind == "cat":
        return (f'<path d="M40 50 L42 32 L54 42 Z M80 50 L78 32 L66 42 Z" fill="{light}"/>'
                f'<circle cx="60" cy="58" r="21" fill="{light}"/>'
                f'<circle cx="52" cy="56" r="3.5" fill="{ink}"/><circle cx="68" cy="56" r="3.5" fill="{ink}"/>')
    if kind == "cards":
        return (f'<path d="M40 44 L62 40 L66 74 L44 78 Z" fill="{light}" fill-opacity="0.7"/>'
                f'<rect x="54" y="38" width="28" height="38" rx="4" fill="{light}"/>'
                f'<polygon points="{star(68, 57, 9, 4)}" fill="{ink}"/>')
    if kind == "bolt":
        return f'<path d="M66 34 L44 62 H58 L52 84 L78 52 H63 Z" fill="{light}"/>'
    if kind == "moon":
        return f'<path d="M66 34 A25 25 0 1 0 84 66 A20 20 0 1 1 66 34 Z" fill="{light}"/>'
    if kind == "flame":
        return (f'<path d="M60 32 C72 44 78 52 78 62 A18 18 0 0 1 42 62 C42 52 48 44 60 32 Z" fill="{light}"/>'
                f'<path d="M60 52 C65 57 67 60 67 64 A7 7 0 0 1 53 64 C53 60 55 57 60 52 Z" fill="{ink}" fill-opacity="0.5"/>')
    raise ValueError(kind)


def badge(key, style, achieved):
    kind, face, ring = style
    if not achieved:
        # Dark with a padlock: the state never rests on colour alone.
        face, ring = "#2B2118", "#633E1D"
    light = "#FFF4DC" if achieved else "#8D949E"
    ink = OUTLINE
    opacity = "" if achieved else ' opacity="0.55"'
    what = "achievement badge" if achieved else "achievement badge, not yet earned"
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">
  <!-- "{key}": {what}. Drawn by scripts/achievement-badges.py. -->
  <circle cx="60" cy="64" r="50" fill="#000000" fill-opacity="0.28"/>
  <circle cx="60" cy="59" r="50" fill="{ring}" stroke="{OUTLINE}" stroke-width="6"/>
  <circle cx="60" cy="59" r="38" fill="{face}" stroke="{OUTLINE}" stroke-width="4"/>
  <g{opacity}>{glyph(kind, ink, light)}</g>
  <path d="M24 44 Q32 24 52 17" fill="none" stroke="#FFFFFF" stroke-width="4.5" stroke-linecap="round" stroke-opacity="{0.7 if achieved else 0.35}"/>
{"" if achieved else LOCK}</svg>
'''


# The padlock of a badge not yet earned, low on the right of the medal.
LOCK = (f'  <path d="M80 82 L80 74 A10 10 0 0 1 100 74 L100 82" fill="none" stroke="{OUTLINE}" stroke-width="10"/>\n'
        f'  <path d="M80 82 L80 74 A10 10 0 0 1 100 74 L100 82" fill="none" stroke="#D9DEE4" stroke-width="4"/>\n'
        f'  <rect x="72" y="80" width="36" height="28" rx="5" fill="#F5B82E" stroke="{OUTLINE}" stroke-width="5"/>\n'
        f'  <circle cx="90" cy="92" r="4" fill="{OUTLINE}"/><rect x="88" y="93" width="4" height="8" fill="{OUTLINE}"/>\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(ROOT, "design", "sheets", "Achievements.csv"), newline="", encoding="utf-8") as f:
        rows = [r for r in csv.DictReader(f) if r.get("include", "yes").strip().lower() == "yes"]
    for row in rows:
        key = row["id"]
        style = STYLE.get(key, CHALLENGE if key.startswith("Challenge Completed_") else DEFAULT)
        for achieved, name in ((True, key), (False, key + "_unachieved")):
            with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as out:
                out.write(badge(key, style, achieved))
    print(f"{len(rows) * 2} badges in {OUT}")


if __name__ == "__main__":
    main()
