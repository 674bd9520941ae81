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

# Where the curves start, as a part of the width, so they clear the title.
CURVE_START = {"converter": 0.52}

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
    x0 = w * CURVE_START.get(kind, 0.38)
    curves = []
    for i, col in enumerate(CURVE_COLOURS):
        d = curve_path(w, h, x0, i * 0.9, h * (0.28 - i * 0.04), 1.2 + i * 0.6, 2.0 + i * 0.5)
        curves.append(f'<path d="{d}" fill="none" stroke="{col}" stroke-width="2.2" stroke-opacity="0.85"/>')
    grid = []
    for gx in range(int(x0), w, 40):
        grid.append(f'<line x1="{gx}" y1="20" x2="{gx}" y2="{h - 20}" stroke="{dark}" stroke-opacity="0.12" stroke-dasharray="3,3"/>')
    for gy in range(30, h - 10, 30):
        grid.append(f'<line x1="{int(x0)}" y1="{gy}" x2="{w - 20}" y2="{gy}" stroke="{dark}" stroke-opacity="0.12" stroke-dasharray="3,3"/>')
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
  <line x1="{int(x0)}" y1="{h * 0.62:.0f}" x2="{w - 20}" y2="{h * 0.62:.0f}" stroke="{dark}" stroke-width="1.5"/>
  {"".join(curves)}
  <text x="28" y="{h * 0.42:.0f}" font-family="DejaVu Sans, sans-serif" font-size="34" font-weight="bold" fill="{dark}">{title}</text>
  <text x="30" y="{h * 0.42 + 34:.0f}" font-family="DejaVu Sans, sans-serif" font-size="15" fill="#333333">{subtitle}</text>
  <text x="30" y="{h - 24}" font-family="DejaVu Sans, sans-serif" font-size="12" fill="#555555">Version 1.0{subtitle_extra}</text>
</svg>
'''


HELP_TEXTS = {
    "en": ("Convert in three steps", "Click the picture to close it", [
        ("1", "Open a data base", ["File > Open data base:", "a spreadsheet (xls, xlsx),", "a data base (kvb) or a text file."]),
        ("2", "Name the result", ["File > Save as...: enter the", "name and folder of the file", "to write."]),
        ("3", "Press Convert", ["Spreadsheet to data base, or", "data base to spreadsheet", "(Tools > Convert, Ctrl+Alt+C)."]),
    ]),
    "ru": ("Три шага конвертирования", "Щёлкните по рисунку, чтобы закрыть", [
        ("1", "Откройте файл", ["Файл > Открыть базу данных:", "таблицу (xls, xlsx), базу", "данных (kvb) или текст."]),
        ("2", "Назовите результат", ["Файл > Сохранить как...:", "введите имя и папку файла,", "который будет записан."]),
        ("3", "Конвертируйте", ["Таблица — в базу данных,", "база данных — в таблицу", "(Инструменты, Ctrl+Alt+C)."]),
    ]),
}


def converter_help(lang="en"):
    """The help window's picture: the three steps of a conversion."""
    title, closing, steps = HELP_TEXTS[lang]
    icons = [open_icon_body, save_icon_body, convert_icon_body]
    parts = []
    for i, (n, head, lines) in enumerate(steps):
        y = 52 + i * 96
        parts.append(f'<rect x="8" y="{y - 8}" width="234" height="86" rx="6" fill="#ffffff" stroke="#b9dcc8"/>')
        parts.append(f'<circle cx="30" cy="{y + 14}" r="14" fill="#1d7a4c"/>'
                     f'<text x="30" y="{y + 20}" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="16" font-weight="bold" fill="#ffffff">{n}</text>')
        parts.append(f'<g transform="translate(18,{y + 38}) scale(1.5)">{icons[i]()}</g>')
        parts.append(f'<text x="54" y="{y + 10}" font-family="DejaVu Sans, sans-serif" font-size="14" font-weight="bold" fill="#1d4e33">{head}</text>')
        for k, line in enumerate(lines):
            parts.append(f'<text x="54" y="{y + 30 + k * 15}" font-family="DejaVu Sans, sans-serif" font-size="11" fill="#333333">{line}</text>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="250" height="350" viewBox="0 0 250 350">
  <rect x="0" y="0" width="250" height="350" fill="#f4fbf7"/>
  <rect x="0" y="0" width="250" height="34" fill="#1d7a4c"/>
  <text x="125" y="23" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="15" font-weight="bold" fill="#ffffff">{title}</text>
  {"".join(parts)}
  <text x="125" y="340" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="10" fill="#666666">{closing}</text>
</svg>
'''


# Tool bar icons of the converter, drawn on a 16 x 16 grid.
def open_icon_body():
    return ('<path d="M1.5 4.5 h4 l1.5 1.5 h6.5 v7.5 h-12 z" fill="#f2c14e" stroke="#9a6b12"/>'
            '<path d="M1.5 13.5 l2.5 -6 h11.5 l-2.5 6 z" fill="#f8d77f" stroke="#9a6b12" stroke-linejoin="round"/>')


def save_icon_body():
    return ('<rect x="1.5" y="1.5" width="13" height="13" rx="1" fill="#2f5fa8" stroke="#1b3a6b"/>'
            '<rect x="4" y="2" width="8" height="4.5" fill="#ffffff"/>'
            '<rect x="9.5" y="2.7" width="1.6" height="3" fill="#2f5fa8"/>'
            '<rect x="3.5" y="9" width="9" height="5" fill="#dfe7f3"/>'
            '<path d="M5 11 h6 M5 12.8 h6" stroke="#7f93b3" stroke-width="0.8"/>')


def convert_icon_body():
    return ('<path d="M2.5 6 a5.5 5.5 0 0 1 9.8 -2.2" fill="none" stroke="#1d7a4c" stroke-width="2"/>'
            '<path d="M14.5 1.5 v4.5 h-4.5 z" fill="#1d7a4c"/>'
            '<path d="M13.5 10 a5.5 5.5 0 0 1 -9.8 2.2" fill="none" stroke="#c0392b" stroke-width="2"/>'
            '<path d="M1.5 14.5 v-4.5 h4.5 z" fill="#c0392b"/>')


def icon(body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">{body()}</svg>\n'


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for kind in PROGRAMS:
        files[f"splash_{kind}.svg"] = picture(kind, 840, 270)
        files[f"about_{kind}.svg"] = picture(kind, 800, 270, "  -  click to close")
    files["converter_help.svg"] = converter_help()
    files["converter_help_ru.svg"] = converter_help("ru")
    files["converter_open.svg"] = icon(open_icon_body)
    files["converter_save.svg"] = icon(save_icon_body)
    files["converter_convert.svg"] = icon(convert_icon_body)
    for name, text in files.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
