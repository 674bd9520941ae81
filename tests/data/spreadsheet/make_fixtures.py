#!/usr/bin/python3
# Writes the small .xls workbooks the spreadsheet tests read:
#   sample.xls  - a first sheet of names, decimals, text, a boolean, an empty
#                 cell and a gap, then a second sheet that must not be read;
#   wide.xls    - one value in column E of row 2 (for the column limit);
#   shared-text.xls - 5,000 cells that all show one text of 8,000 characters,
#                 stored once (40 million characters for the table);
#   not-numbers.xls - number records holding NaN and an infinity;
#   long-text.xls - one cell of 20,000 characters, which freexl gives up on
#                 (its open succeeds without a workbook);
#   dates.xls, dates.xlsx - the same cells from both writers: dates, a date
#                 with a time, a time, numbers in number formats (one with
#                 quoted text holding date letters) and booleans.
# Run from anywhere: ./make_fixtures.py (needs python3-xlwt and python3-openpyxl).
import datetime
import os
import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Измерения")
ws.write(0, 0, "Время, с")
ws.write(0, 1, "Temp")
ws.write(0, 2, "Флаг")
ws.write(1, 0, 0.5)
ws.write(1, 1, -12.25)
ws.write(1, 2, True)
ws.write(2, 0, 1)
ws.write(2, 1, 1e-5)
ws.write(2, 2, False)
ws.write(3, 0, 1.5)
ws.write(3, 1, "нет данных")
# row 4 left empty; row 5 only in column B
ws.write(5, 1, 123456.789)
other = wb.add_sheet("Second")
other.write(0, 0, "not the first sheet")
wb.save(os.path.join(here, "sample.xls"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Wide")
ws.write(1, 4, 7)
wb.save(os.path.join(here, "wide.xls"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Shared")
text = "x" * 8000
for r in range(50):
    for c in range(100):
        ws.write(r, c, text)
wb.save(os.path.join(here, "shared-text.xls"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Values")
ws.write(0, 0, 1.5)
ws.write(1, 0, float("nan"))
ws.write(2, 0, float("inf"))
wb.save(os.path.join(here, "not-numbers.xls"))

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Long")
ws.write(0, 0, "x" * 20000)
wb.save(os.path.join(here, "long-text.xls"))

# Column A the names, column B the values, each with its number format.
dated = [
    ("date", datetime.date(2024, 3, 1), "DD.MM.YYYY"),
    ("built-in date", datetime.date(2024, 3, 1), "mm-dd-yy"),
    ("date and time", datetime.datetime(2024, 3, 1, 13, 5, 9), "dd.mm.yyyy hh:mm:ss"),
    ("time", datetime.time(13, 5, 9), "hh:mm:ss"),
    ("midnight", datetime.datetime(2024, 3, 1), "yyyy-mm-dd hh:mm"),
    ("number", 1.5, "0.00"),
    ("quoted", 2.25, '0.0" dmy"'),
    ("true", True, "General"),
    ("false", False, "General"),
]
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Dates")
for r, (name, value, fmt) in enumerate(dated):
    ws.write(r, 0, name)
    ws.write(r, 1, value, xlwt.easyxf(num_format_str=fmt))
wb.save(os.path.join(here, "dates.xls"))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Dates"
for r, (name, value, fmt) in enumerate(dated, start=1):
    ws.cell(row=r, column=1, value=name)
    cell = ws.cell(row=r, column=2, value=value)
    cell.number_format = fmt
wb.save(os.path.join(here, "dates.xlsx"))
