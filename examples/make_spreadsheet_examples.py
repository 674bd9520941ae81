#!/usr/bin/python3
# Writes the sample spreadsheets of examples/: a bench test of a vibrating
# part, 5 columns (Cyrillic and Latin names) by 240 samples, as
#   measurements.xlsx  (python3-openpyxl)
#   measurements.xls   (python3-xlwt)
# The data are made here from a fixed seed, so every run writes the same
# values (and, for the .xlsx, the same bytes).
import datetime
import io
import math
import os
import random
import zipfile

import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

NAMES = ["Время, с", "Ускорение X, м/с2", "Temperature, C", "Pressure, kPa", "Вибрация, мм"]
SAMPLES = 240
STEP = 0.005  # s


def rows():
    rnd = random.Random(503)
    for i in range(SAMPLES):
        t = i * STEP
        accel = 2.5 * math.sin(2 * math.pi * 8 * t) + 0.4 * math.sin(2 * math.pi * 31 * t) + rnd.gauss(0, 0.05)
        temp = 21.4 + 0.012 * i + rnd.gauss(0, 0.02)
        pressure = 101.325 + 0.8 * math.cos(2 * math.pi * 1.5 * t) + rnd.gauss(0, 0.01)
        vibration = 0.35 * math.exp(-1.2 * t) * math.sin(2 * math.pi * 12 * t)
        yield [round(t, 3), round(accel, 4), round(temp, 3), round(pressure, 3), round(vibration, 5)]


def write_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Стенд 1"
    ws.append(NAMES)
    for r in rows():
        ws.append(r)
    fixed = datetime.datetime(2024, 3, 1, 9, 0, 0)
    wb.properties.created = fixed
    wb.properties.modified = fixed
    buf = io.BytesIO()
    wb.save(buf)
    # The same bytes on every run: fixed entry times.
    with zipfile.ZipFile(io.BytesIO(buf.getvalue())) as src, \
            zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            out = zipfile.ZipInfo(info.filename, date_time=(2024, 3, 1, 9, 0, 0))
            out.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(out, src.read(info.filename))


def write_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Стенд 1")
    for c, name in enumerate(NAMES):
        ws.write(0, c, name)
    for r, values in enumerate(rows(), start=1):
        for c, v in enumerate(values):
            ws.write(r, c, v)
    wb.save(path)


write_xlsx(os.path.join(here, "measurements.xlsx"))
write_xls(os.path.join(here, "measurements.xls"))
