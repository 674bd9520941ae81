#!/usr/bin/python3
"""Makes the hostile inputs of the resource limits: files of 10 MB or less
that push each reader to its worst (many columns, many lines, one endless
line, declared sizes far beyond the content, archives that inflate to far
more than they hold, deep nesting). The test run replays each in its own
process and fails when one takes more than 10 s or 512 MB.

    make_inputs.py OUTDIR     -> OUTDIR/<fuzz target>/<input>
"""
import os
import struct
import sys
import zipfile
import zlib

MB = 1024 * 1024
LIMIT = 10 * MB


def fill(unit, head=b"", tail=b"", size=LIMIT):
    n = (size - len(head) - len(tail)) // len(unit)
    return head + unit * n + tail


def database_inputs():
    return {
        "many-columns": fill(b"a\n", b"1\n1\n"),
        "many-columns-crlf": fill(b"a\r\n", b"3\r\n3\r\n"),
        "many-empty-names": fill(b"\n", b"1\n1\n"),
        "many-rows": fill(b"1\n", b"1\n1\nA\n"),
        "many-rows-cr": fill(b"1,5\r", b"1\r1\rA\r"),
        "one-long-line": fill(b"x", b"1\n1\n"),
        "one-long-number": fill(b"1", b"1\n1\nA\n"),
        "declared-huge": b"2147483647\r\n2147483647\r\n" + fill(b"A\r\n1\r\n", size=MB),
        "cyrillic-columns": fill("Ж\n".encode("utf-8"), b"1\n1\n"),
        "cp1251-columns": fill(b"\xc6\n", b"1\n1\n"),
        "utf16-columns": b"\xff\xfe" + fill("a\n".encode("utf-16-le"), "1\n1\n".encode("utf-16-le"), size=LIMIT - 2),
        "utf16-rows": b"\xff\xfe" + fill("1\n".encode("utf-16-le"), "1\n1\nA\n".encode("utf-16-le"), size=LIMIT - 2),
        "long-count-line": fill(b"1", tail=b"x\r\n1\r\nA\r\n"),
        "marks-at-every-line": fill("\ufeff1\n".encode("utf-8"), b"\xef\xbb\xbf1\n1\nA\n"),
        "broken-utf8-at-every-break": fill(b"\xe0\xa0\r\n", b"\xef\xbb\xbf1\n1\nA\n"),
    }


def text_inputs():
    d = database_inputs()
    return {k: d[k] for k in ("many-columns", "many-empty-names", "one-long-line", "cp1251-columns", "utf16-rows")}


def delimited_inputs():
    return {
        "many-rows": fill(b"12,5;-3,25;0,001;7\r\n", b"a;b;c;d\r\n"),
        "one-long-line": fill(b"x"),
        "one-long-line-of-fields": fill(b"1;"),
        "unclosed-quote": fill(b"x;", b'a;"'),
        "quoted-line-breaks": fill(b"\r\n", b'a;"'),
        "doubled-quotes": fill(b'""', b'a;"'),
        "many-empty-lines": fill(b"\n"),
        "many-empty-fields": fill(b";;;;;;;;;\n"),
        "blanks-only": fill(b"  \t "),
        "cp1251-rows": fill(b"\xc6;\xc7\n"),
        "utf16-rows": b"\xff\xfe" + fill("1,5;2\n".encode("utf-16-le"), size=LIMIT - 2),
        "nul-at-the-end": fill(b"1;2\n", tail=b"\x00"),
        "binary": bytes((i * 7919 + 13) % 256 for i in range(LIMIT)),
    }


def project_inputs():
    head = b"1\r\n1\r\n" + b"-1\r\n" * 31
    return {
        "many-columns": fill(b"a\n", head),
        "many-rows": fill(b"1\n", head + b"A\n"),
        "many-empty-lines": fill(b"\n", head),
        "declared-huge": b"2147483647\r\n2147483647\r\n" + b"-1\r\n" * 31 + b"A\r\n1\r\n",
        "cp1251-columns": fill(b"\xc6\n", head),
        "long-count-line": fill(b"1", tail=b"x\r\n1\r\n" + b"-1\r\n" * 31),
    }


NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def xlsx(sheet, sst=None, **kw):
    """A workbook whose sheet (and shared strings) may inflate far beyond its size."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import make_seeds
    return make_seeds.xlsx(sheet, sst=sst, **kw)


def sheet_of_rows(rows):
    return '<worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, rows)


def sound_sheet(rows=60000, cols=20):
    """Ordinary numbers, a name row first: the largest sheets people really open."""
    out = ['<row r="1">' + "".join('<c r="%s1" t="inlineStr"><is><t>C%d</t></is></c>' % (chr(65 + c), c)
                                   for c in range(cols)) + "</row>"]
    for r in range(2, rows + 1):
        out.append('<row r="%d">' % r + "".join('<c r="%s%d"><v>%.4f</v></c>' % (chr(65 + c), r, r * 0.001 * (c + 1) - 12.5)
                                               for c in range(cols)) + "</row>")
    return sheet_of_rows("".join(out))


def amplifying_inputs():
    """Small workbooks that ask the table for far more than they hold."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import make_seeds
    long_sst = '<sst %s><si><t>%s</t></si></sst>' % (NS, "x" * 32767)
    cells = "".join("<row>" + '<c t="s"><v>0</v></c>' * 250 + "</row>" for _ in range(400))
    wide = '<row r="65000">' + '<c><v>1</v></c>' * 4000 + "</row>"
    wb, rels = make_seeds.many_sheets_workbook(200000, matching=False)
    wb_last, rels_last = make_seeds.many_sheets_workbook(60000)
    backwards = "".join('<row r="%d">' % r + "<c><v>1</v></c>" * 120 + "</row>" for r in range(65535, 0, -1))
    return {
        "rows-backwards-8-million-cells": xlsx(sheet_of_rows(backwards)),
        "one-shared-text": xlsx(sheet_of_rows(cells), long_sst),
        "low-row-wide": xlsx(sheet_of_rows(wide)),
        "many-sheets-no-worksheet": xlsx(sheet_of_rows(""), workbook=wb, rels=rels),
        "many-sheets-first-named-last": xlsx(sheet_of_rows(""), workbook=wb_last, rels=rels_last),
        "sound-60000x20": xlsx(sound_sheet()),
        "many-empty-elements": xlsx(repeated('<worksheet %s>' % NS, "<x/>", "<sheetData/></worksheet>", 530 * MB)),
    }


def repeated(head, unit, tail, inflated):
    return head + unit * ((inflated - len(head) - len(tail)) // len(unit)) + tail


def xlsx_sheet_part(inflated):
    row = "<row>" + "<c><v>1</v></c>" * 60000 + "</row>"
    return repeated('<worksheet %s><sheetData>' % NS, row, "</sheetData></worksheet>", inflated)


def xlsx_sst_part(inflated, item="<si><t>a</t></si>"):
    return repeated('<sst %s>' % NS, item, "</sst>", inflated)


def xlsx_inputs():
    return {
        "sheet-bomb": xlsx(xlsx_sheet_part(300 * MB)),
        "sst-bomb": xlsx('<worksheet %s><sheetData/></worksheet>' % NS, xlsx_sst_part(300 * MB)),
        "sst-and-sheet": xlsx(xlsx_sheet_part(200 * MB), xlsx_sst_part(200 * MB)),
        "declared-dimension": xlsx('<worksheet %s><dimension ref="A1:XFD1048576"/><sheetData>'
                                   '<row r="1048576" spans="1:16384"><c r="XFD1048576"><v>1</v></c></row>'
                                   '</sheetData></worksheet>' % NS),
        "last-cell-65535": xlsx('<worksheet %s><sheetData><row r="65535"><c r="CRA65535"><v>1</v></c></row>'
                                '</sheetData></worksheet>' % NS),
        **amplifying_inputs(),
    }


def xlsx_part_inputs():
    return {
        "sheet": b"\x00" + xlsx_sheet_part(LIMIT - 1).encode(),
        "many-rows": b"\x00" + repeated('<worksheet %s><sheetData>' % NS, '<row><c t="s"><v>0</v></c></row>',
                                         "</sheetData></worksheet>", LIMIT - 1).encode(),
        "rels": b"\x02" + repeated("<Relationships>", '<Relationship Id="r" Type="t" Target="../a/b/c"/>',
                                    "</Relationships>", LIMIT - 1).encode(),
        "workbook": b"\x03" + repeated("<workbook><sheets>", '<sheet name="s" r:id="r"/>', "</sheets></workbook>",
                                       LIMIT - 1).encode(),
    }


def xls_inputs():
    try:
        import xlwt
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import xlwt
        except ImportError:
            print("python3-xlwt is missing: no .xls inputs", file=sys.stderr)
            return {}
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import make_seeds

    def book(fill):
        return make_seeds.xls_book(xlwt, fill, "S")

    def corner(ws):
        ws.write(0, 0, "A")
        ws.write(65535, 255, 1.5)

    def dense(ws):
        for r in range(4000):
            for c in range(0, 256):
                ws.write(r, c, r + c)

    def shared_text(length):
        def fill(ws):
            # Every cell shows the same text, stored once.
            text = "x" * length
            for r in range(400):
                for c in range(250):
                    ws.write(r, c, text)
        return fill

    def low_row_wide(ws):
        for c in range(256):
            ws.write(65000, c, 1)

    return {"declared-corner": book(corner), "dense": book(dense), "one-shared-text": book(shared_text(8000)),
            "one-longest-shared-text": book(shared_text(32767)),
            "low-row-wide": book(low_row_wide)}


def mymath_inputs():
    n = 10000  # the longest text the evaluator takes
    return {
        "long-sum": ("1+" * (n // 2 - 1) + "1").encode(),
        "deep-groups": ("(" * (n // 2 - 1) + "1" + ")" * (n // 2 - 1)).encode(),
        "many-functions": ("sin " * (n // 4 - 1) + "1").encode(),
        "side-by-side": ("2(" * (n // 4) + "1" + ")" * (n // 4)).encode()[:n],
        "long-number": ("9" * (n - 3) + "^99").encode(),
        "power-steps": b"1,0000001^2147483647",
        "powers": ("9^" * (n // 2 - 1) + "9").encode(),
        "commas": ("," * (n - 1) + "1").encode(),
        "over-the-cap": fill(b"1+", size=LIMIT - 1) + b"1",
    }


def bmp_inputs():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import make_seeds
    pal = b"\xff\xff\xff\x00\x00\x00\xff\x00" + b"\x00" * (256 * 4 - 8)
    # Run-length encoded: 255 pixels per byte pair, 10000 x 10000 pixels.
    row = b"\xff\x01" * 39 + b"\x19\x01" + b"\x00\x00"
    w1 = 8900
    mono_row = b"\x55" * ((w1 + 31) // 32 * 4)
    w24 = 1800
    row24 = (b"\xff\xff\xff" * w24 + b"\x00" * ((4 - w24 * 3 % 4) % 4))
    return {
        "rle8-100-megapixels": make_seeds.bmp(10000, 10000, 8, row * 10000 + b"\x00\x01", palette=pal, compression=1),
        "mono-79-megapixels": make_seeds.bmp(w1, w1, 1, mono_row * w1, palette=pal[:8]),
        "24bit-10mb": make_seeds.bmp(w24, (LIMIT - 100) // len(row24), 24, row24 * ((LIMIT - 100) // len(row24))),
        "declared-beyond-cap": make_seeds.bmp(20000, 20000, 8, row * 100, palette=pal, compression=1),
        "32bit-alpha-10mb": bmp32_alpha(1600, (LIMIT - 200) // (1600 * 4)),
    }


def bmp32_alpha(w, h):
    # 32 bits a pixel with an alpha mask (a version 4 header): read with alpha,
    # then taken to the scan's format.
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info = struct.pack("<IiiHHIIiiII", 108, w, h, 1, 32, 3, w * h * 4, 2835, 2835, 0, 0) + masks
    info += b"\x00" * (108 - len(info))
    off = 14 + len(info)
    pixels = b"\xff\xff\xff\x80" * (w * (h - 1)) + b"\x00\x00\xff\xff" * w
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + pixels


def language_inputs():
    return {
        "long-lines": fill(b"x" * 1000 + b"\r\n"),
        "many-lines": fill(b"a\r\n"),
        "one-line": fill(b"y"),
    }


def write(outdir, target, inputs):
    d = os.path.join(outdir, target)
    os.makedirs(d, exist_ok=True)
    for name, data in inputs.items():
        assert len(data) <= LIMIT, (target, name, len(data))
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


def main(outdir):
    write(outdir, "fuzz_database", database_inputs())
    write(outdir, "fuzz_textfile", text_inputs())
    write(outdir, "fuzz_delimited", delimited_inputs())
    write(outdir, "fuzz_project", project_inputs())
    write(outdir, "fuzz_xlsx", xlsx_inputs())
    write(outdir, "fuzz_xlsx_sheet", xlsx_part_inputs())
    write(outdir, "fuzz_xlsx_sst", {"many-items": xlsx_sst_part(LIMIT).encode(),
                                    "empty-items": xlsx_sst_part(LIMIT, "<si/>").encode()})
    write(outdir, "fuzz_xls", xls_inputs())
    write(outdir, "fuzz_mymath", mymath_inputs())
    write(outdir, "fuzz_bmp", bmp_inputs())
    write(outdir, "fuzz_language", language_inputs())


if __name__ == "__main__":
    main(sys.argv[1])
