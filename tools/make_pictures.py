#!/usr/bin/env python3
"""Draws the splash and about pictures of the three programs as SVG files.

Run from the repository root: python3 tools/make_pictures.py
The pictures are plain drawings of our own: a title, a subtitle and a few
curves in the suite's colours over a soft gradient.
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "pictures")

PROGRAMS = {
    "system": ("KORVANE system", "Workbench for measured signals", "#1f4e8c", "#d8e6f7"),
    "studio": ("Curve studio", "Curves from formulas, pictures and drawings", "#7a2e8c", "#efe0f5"),
    "converter": ("KORVANE converter", "Spreadsheets to data bases and back", "#1d7a4c", "#dcf2e6"),
}

CURVE_COLOURS = ["#e02020", "#ff8000", "#10a020", "#2040e0"]


def curve_path(w, h, x0, phase, amp, decay, freq):
    pts = []
    for k in range(0, 201):
        t = k / 200.0
        x = x0 + t * (w - x0 - 20)
        y = h * 0.62 - amp * math.exp(-decay * t) * math.sin(freq * t * 2 * math.pi + phase)
        pts.append(f"{x:.1f},{y:.1f}")
    return "M" + " L".join(pts)


def picture(kind, w, h, subtitle_extra=""):
    title, subtitle, dark, light = PROGRAMS[kind]
    curves = []
    for i, col in enumerate(CURVE_COLOURS):
        d = curve_path(w, h, w * 0.38, i * 0.9, h * (0.28 - i * 0.04), 1.2 + i * 0.6, 2.0 + i * 0.5)
        curves.append(f'<path d="{d}" fill="none" stroke="{col}" stroke-width="2.2" stroke-opacity="0.85"/>')
    grid = []
    for gx in range(int(w * 0.38), w, 40):
        grid.append(f'<line x1="{gx}" y1="20" x2="{gx}" y2="{h - 20}" stroke="{dark}" stroke-opacity="0.12" stroke-dasharray="3,3"/>')
    for gy in range(30, h - 10, 30):
        grid.append(f'<line x1="{int(w * 0.38)}" y1="{gy}" x2="{w - 20}" y2="{gy}" stroke="{dark}" stroke-opacity="0.12" stroke-dasharray="3,3"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="1" stop-color="{light}"/>
    </linearGradient>
  </defs>
  <rect x="0" y="0" width="{w}" height="{h}" fill="url(#bg)"/>
  <rect x="0" y="0" width="{w}" height="8" fill="{dark}"/>
  <rect x="0" y="{h - 8}" width="{w}" height="8" fill="{dark}"/>
  {"".join(grid)}
  <line x1="{int(w * 0.38)}" y1="{h * 0.62:.0f}" x2="{w - 20}" y2="{h * 0.62:.0f}" stroke="{dark}" stroke-width="1.5"/>
  {"".join(curves)}
  <text x="28" y="{h * 0.42:.0f}" font-family="DejaVu Sans, sans-serif" font-size="34" font-weight="bold" fill="{dark}">{title}</text>
  <text x="30" y="{h * 0.42 + 34:.0f}" font-family="DejaVu Sans, sans-serif" font-size="15" fill="#333333">{subtitle}</text>
  <text x="30" y="{h - 24}" font-family="DejaVu Sans, sans-serif" font-size="12" fill="#555555">Version 1.0{subtitle_extra}</text>
</svg>
'''


def converter_help():
    steps = [
        ("1", "Open a file", "File > Open: a spreadsheet,", "a data base or a text file."),
        ("2", "Choose the format", "kvb, or xls, xlsx in the", "box of the tool bar."),
        ("3", "Convert", "Tools > Convert (Ctrl+Alt+C)", "and give the new file a name."),
    ]
    parts = []
    for i, (n, head, l1, l2) in enumerate(steps):
        y = 70 + i * 95
        parts.append(f'<circle cx="34" cy="{y}" r="18" fill="#1d7a4c"/>'
                     f'<text x="34" y="{y + 7}" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="20" font-weight="bold" fill="#ffffff">{n}</text>'
                     f'<text x="62" y="{y - 4}" font-family="DejaVu Sans, sans-serif" font-size="15" font-weight="bold" fill="#1d4e33">{head}</text>'
                     f'<text x="62" y="{y + 16}" font-family="DejaVu Sans, sans-serif" font-size="11" fill="#333333">{l1}</text>'
                     f'<text x="62" y="{y + 31}" font-family="DejaVu Sans, sans-serif" font-size="11" fill="#333333">{l2}</text>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="250" height="350" viewBox="0 0 250 350">
  <rect x="0" y="0" width="250" height="350" fill="#f4fbf7" stroke="#1d7a4c" stroke-width="2"/>
  <text x="125" y="30" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="17" font-weight="bold" fill="#1d7a4c">Three steps</text>
  {"".join(parts)}
  <text x="125" y="338" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="10" fill="#666666">Click to close</text>
</svg>
'''


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for kind in PROGRAMS:
        files[f"splash_{kind}.svg"] = picture(kind, 840, 270)
        files[f"about_{kind}.svg"] = picture(kind, 800, 270, "  -  click to close")
    files["converter_help.svg"] = converter_help()
    for name, text in files.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
