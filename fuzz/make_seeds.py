#!/usr/bin/python3
"""Writes the starting corpora of the fuzz targets (fuzz/corpus/<target>/seed-*).

Every seed is made here, by us: small files that reach the paths of each
reader (encodings, counts, cells, parts, records). Regression inputs found by
fuzzing are kept beside them as regress-* files and are never rewritten here.
Run it again after changing it; it only replaces seed-* files.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def xls_book(xlwt, fill, sheet):
    """An .xls workbook of one sheet filled by fill(worksheet), as bytes."""
    wb = xlwt.Workbook(encoding="utf-8")
    fill(wb.add_sheet(sheet))
    buf = io.BytesIO()
    wb.save(buf)
    return buf.getvalue()


def crlf(*lines):
    return "".join(l + "\r\n" for l in lines)


def put(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def clean(target):
    d = os.path.join(CORPUS, target)
    if os.path.isdir(d):
        for n in os.listdir(d):
            if n.startswith("seed-"):
                os.remove(os.path.join(d, n))


# --- data base and text files -------------------------------------------------

def text_seeds():
    return {
        "two-columns.kvb": crlf("2", "4", "A", "1,5", "2", "B", "3"),
        "lf-only": "2\n3\nX\n1\n2\nY\n3\n4\n",
        "cr-only": "1\r3\rT\r1,5E-3\r-2\r",
        "first-cell-number": crlf("1", "2", "2010", "5"),
        "blank-name": crlf("2", "3", "A", "1", "", "2"),
        "spaces": crlf(" 2 ", " 3", "  Temp,2 ", " +1,5e+2 ", "-,5", "1,"),
        "bad-count": crlf("x", "2", "A"),
        "bad-rows": crlf("2", "1.5", "A"),
        "one-line": "3",
        "empty": "",
        "huge-counts": crlf("2147483647", "2147483647", "A", "1"),
        "negative-counts": crlf("-5", "-2147483648", "A", "1"),
        "overflow-count": crlf("99999999999", "1", "A"),
        "point-numbers": crlf("2", "3", "A", "1.5", "2.25", "B", "1e5"),
        "utf8-bom.kvb": b"\xef\xbb\xbf" + crlf("1", "2", "Темп", "1,5").encode("utf-8"),
        "utf8.kvb": crlf("1", "2", "Давление", "3,25").encode("utf-8"),
        "cp1251.kvb": crlf("1", "3", "Скорость", "1", "2").encode("cp1251"),
        "utf16le.kvb": b"\xff\xfe" + crlf("1", "2", "Ток", "7").encode("utf-16-le"),
        "utf16be.kvb": b"\xfe\xff" + crlf("1", "2", "Ток", "7").encode("utf-16-be"),
        "utf16-odd": b"\xff\xfe" + "1\r\n2\r\n".encode("utf-16-le") + b"\x41",
        "lone-surrogate": b"\xff\xfe" + "1\r\n2\r\nA".encode("utf-16-le") + b"\x00\xd8",
        "bad-utf8": b"1\r\n2\r\n\xc3\x28\xa0\xa1\r\n1\r\n",
        "nul-bytes": b"1\r\n2\r\nA\x00B\r\n1\x00\r\n",
        "column.txt": crlf("Signal", "0,5", "0,25", "-1", "3E2"),
        "text-empty-lines": "Name\r\n\r\n\r\n1\r\n",
        "bom-only": b"\xef\xbb\xbf",
    }


def write_text_targets():
    for t in ("fuzz_database", "fuzz_textfile"):
        clean(t)
        for n, d in text_seeds().items():
            put(t, n, d)
        with open(os.path.join(HERE, "..", "examples", "pendulum.kvb"), "rb") as f:
            put(t, "pendulum-head.kvb", b"".join(f.read().splitlines(True)[:60]))


def project(cols, rows, slots, phase, pseudo, cells):
    head = [str(cols), str(rows)]
    body = []
    for s in range(6):
        body += [str(v) for v in slots[s]] if s < len(slots) else ["-1"] * 4
    body += [str(v) for v in phase] if phase else ["-1"] * 3
    body += [str(v) for v in pseudo] if pseudo else ["-1"] * 4
    return crlf(*(head + body + cells))


def write_project_target():
    t = "fuzz_project"
    clean(t)
    cells = ["A", "1,5", "2", "3", "B", "4", "5", "6"]
    put(t, "empty-record.kvp", project(2, 4, [], None, None, cells))
    put(t, "two-schedules.kvp", project(2, 4, [(0, 1, 0, 1), (1, 3, 1, 7)], None, None, cells))
    put(t, "portraits.kvp", project(2, 4, [(0, 2, 0, 3)], (0, 1, 4), (0, 1, 2, 5), cells))
    put(t, "bad-setting.kvp", project(2, 4, [("x", 1, 0, 1)], None, None, cells))
    put(t, "short.kvp", crlf("2", "4", "0", "1"))
    put(t, "huge-counts.kvp", project(2147483647, 2147483647, [(300, 9, 1, 99)], (255, 2, 255), None, cells))
    put(t, "cp1251.kvp", project(1, 3, [(0, 1, 0, 1)], None, None, ["Скорость", "1", "2"]).encode("cp1251"))
    put(t, "utf16.kvp", b"\xff\xfe" + project(1, 2, [], None, None, ["Ток", "7"]).encode("utf-16-le"))


# --- spreadsheets -------------------------------------------------------------

CT = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
      '</Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>')
WB = ('<?xml version="1.0" encoding="UTF-8"?>'
      '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
      '<sheets><sheet name="{name}" sheetId="1" r:id="rId1"/></sheets></workbook>')
WB_RELS = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
           '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="{target}"/>'
           '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
           '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.invalid/" TargetMode="External"/>'
           '</Relationships>')
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def sheet_xml(rows, dim="A1:B3"):
    return ('<?xml version="1.0" encoding="UTF-8"?><worksheet %s><dimension ref="%s"/><sheetData>%s</sheetData></worksheet>'
            % (NS, dim, rows))


SHEETS = {
    "names-and-numbers": sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                                   '<row r="2"><c r="A2"><v>1.5</v></c><c r="B2"><v>-2E-5</v></c></row>'
                                   '<row r="3"><c r="A3"><v>1E+300</v></c><c r="B3" t="b"><v>1</v></c></row>'),
    "inline-and-formula": sheet_xml('<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> a&amp;b </t></is></c>'
                                    '<c r="C1"><f>1+2</f><v>3</v></c><c r="D1" t="e"><v>#N/A</v></c>'
                                    '<c r="E1" t="str"><f>"x"</f><v>x</v></c></row>'),
    "no-refs": sheet_xml('<row><c><v>1</v></c><c><v>2</v></c></row><row><c t="s"><v>2</v></c></row>'),
    "far-cell": sheet_xml('<row r="65535"><c r="XFD65535"><v>7</v></c></row>', "A1:XFD1048576"),
    "bad-refs": sheet_xml('<row r="0"><c r="A0"><v>1</v></c><c r="ZZZZ1"><v>2</v></c><c r="A99999999999"><v>3</v></c>'
                          '<c r="B1" t="s"><v>99</v></c><c r="C1" t="s"><v>-1</v></c><c r="D1"><v>abc</v></c></row>'),
    "doctype": '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><worksheet %s><sheetData/></worksheet>' % NS,
    "unclosed": '<worksheet %s><sheetData><row r="1"><c r="A1"><v>1' % NS,
    "not-numbers": sheet_xml('<row r="1"><c r="A1"><v>NaN</v></c><c r="B1"><v>INF</v></c><c r="C1"><v>-inf</v></c>'
                             '<c r="D1"><v>nan(1)</v></c><c r="E1"><v>1e999</v></c></row>'),
    "one-shared-text": sheet_xml('<row r="1">' + '<c t="s"><v>0</v></c>' * 200 + '</row>'),
    "low-row-wide": sheet_xml('<row r="60000">' + '<c><v>1</v></c>' * 300 + '</row>'),
    "rows-backwards": sheet_xml("".join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="C%d"><v>x</v></c></row>'
                                        % (r, r, r, r) for r in range(40, 0, -1))),
}


def many_sheets_workbook(n, matching=True):
    """A workbook part of n sheets and its relationships part, in reverse order
    (the last relationship names the first sheet); with matching False none of
    them names a worksheet."""
    sheets = "".join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (i, i + 1, i) for i in range(n))
    kind = "worksheet" if matching else "chartsheet"
    rels = "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                   'relationships/%s" Target="worksheets/sheet1.xml"/>' % (i, kind) for i in range(n - 1, -1, -1))
    wb = ('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
          'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>%s</sheets></workbook>'
          % sheets)
    return wb, ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>'
                % rels)

SST = {
    "plain": '<?xml version="1.0"?><sst %s count="3" uniqueCount="3"><si><t>Name</t></si><si><t>Время, с</t></si><si><t/></si></sst>' % NS,
    "rich": ('<sst %s><si><r><rPr><b/></rPr><t>Bo</t></r><r><t xml:space="preserve">ld </t></r>'
             '<rPh sb="0" eb="1"><t>ignored</t></rPh></si><si><t>&lt;&#1046;&gt;</t></si></sst>' % NS),
    "huge-count": '<sst %s count="2147483647" uniqueCount="2147483647"><si><t>a</t></si></sst>' % NS,
    "doctype": '<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY e "x">]><sst %s><si><t>&e;</t></si></sst>' % NS,
    "broken": '<sst %s><si><t>a</si>' % NS,
    # Breaks inside cells (Alt+Enter): written as a blank, never as a line.
    "line-breaks": ('<sst %s><si><t>Name&#10;two</t></si><si><t>Время_x000D__x000A_, с</t></si>'
                    '<si><t xml:space="preserve">\r\nend\r</t></si></sst>' % NS),
}


def xlsx(sheet, sst=SST["plain"], target="worksheets/sheet1.xml", name="Лист1", extra=None, method=zipfile.ZIP_DEFLATED,
         workbook=None, rels=None):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/workbook.xml", workbook if workbook is not None else WB.format(name=name))
        z.writestr("xl/_rels/workbook.xml.rels", rels if rels is not None else WB_RELS.format(target=target))
        z.writestr("xl/" + target.lstrip("/"), sheet)
        if sst is not None:
            z.writestr("xl/sharedStrings.xml", sst)
        for n, d in (extra or {}).items():
            z.writestr(n, d)
    return buf.getvalue()


def write_spreadsheet_targets():
    t = "fuzz_xlsx"
    clean(t)
    put(t, "basic.xlsx", xlsx(SHEETS["names-and-numbers"]))
    put(t, "stored.xlsx", xlsx(SHEETS["inline-and-formula"], method=zipfile.ZIP_STORED))
    put(t, "no-sst.xlsx", xlsx(SHEETS["no-refs"], sst=None))
    put(t, "absolute-target.xlsx", xlsx(SHEETS["names-and-numbers"], target="/xl/worksheets/sheet1.xml"))
    put(t, "climbing-target.xlsx", xlsx(SHEETS["names-and-numbers"], target="../../etc/passwd"))
    put(t, "far-cell.xlsx", xlsx(SHEETS["far-cell"]))
    put(t, "doctype.xlsx", xlsx(SHEETS["doctype"]))
    put(t, "rich-sst.xlsx", xlsx(SHEETS["names-and-numbers"], sst=SST["rich"]))
    put(t, "line-breaks.xlsx", xlsx(SHEETS["names-and-numbers"], sst=SST["line-breaks"]))
    put(t, "truncated.xlsx", xlsx(SHEETS["names-and-numbers"])[:300])
    put(t, "not-a-zip", b"PK\x03\x04" + b"\x00" * 60)
    put(t, "xls-signature", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\x00" * 504)
    put(t, "not-numbers.xlsx", xlsx(SHEETS["not-numbers"]))
    long_sst = '<sst %s><si><t>%s</t></si></sst>' % (NS, "x" * 5000)
    put(t, "one-shared-text.xlsx", xlsx(SHEETS["one-shared-text"], sst=long_sst))
    put(t, "low-row-wide.xlsx", xlsx(SHEETS["low-row-wide"]))
    put(t, "rows-backwards.xlsx", xlsx(SHEETS["rows-backwards"]))
    wb, rels = many_sheets_workbook(300)
    put(t, "many-sheets.xlsx", xlsx(SHEETS["names-and-numbers"], workbook=wb, rels=rels))

    t = "fuzz_xlsx_sheet"
    clean(t)
    for n, x in SHEETS.items():
        put(t, n, b"\x00" + x.encode("utf-8"))
    put(t, "rels", b"\x02" + WB_RELS.format(target="worksheets/sheet1.xml").encode())
    put(t, "rels-climbing", b"\x02" + WB_RELS.format(target="../../../x.xml").encode())
    put(t, "workbook", b"\x03" + WB.format(name="Код 503").encode())

    t = "fuzz_xlsx_sst"
    clean(t)
    for n, x in SST.items():
        put(t, n, x.encode("utf-8"))

    t = "fuzz_xls"
    clean(t)
    try:
        import xlwt
    except ImportError:
        print("python3-xlwt is missing: no .xls seeds made", file=sys.stderr)
        return
    def book(fill):
        return xls_book(xlwt, fill, "Лист1")
    def basic(ws):
        ws.write(0, 0, "Время")
        ws.write(0, 1, "U")
        for r in range(1, 6):
            ws.write(r, 0, r * 0.5)
            ws.write(r, 1, -r * 1e-7)
    def mixed(ws):
        ws.write(0, 0, True)
        ws.write(0, 2, "text")
        ws.write(3, 1, 12345678901234)
        ws.write(2, 2, xlwt.Formula("1+2"))
    def far(ws):
        ws.write(0, 0, "A")
        ws.write(300, 200, 1.0)
    put(t, "basic.xls", book(basic))
    put(t, "mixed.xls", book(mixed))
    put(t, "far.xls", book(far))
    put(t, "truncated.xls", book(basic)[:1024])
    def shared(ws):
        for r in range(20):
            for c in range(10):
                ws.write(r, c, "y" * 2000)
    def not_numbers(ws):
        ws.write(0, 0, float("nan"))
        ws.write(0, 1, float("inf"))
        ws.write(1, 0, 2.5)
    put(t, "one-shared-text.xls", book(shared))
    put(t, "not-numbers.xls", book(not_numbers))
    put(t, "header-only", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\x00" * 504)


# --- the evaluator and the digitizer --------------------------------------------

def write_mymath_target():
    t = "fuzz_mymath"
    clean(t)
    for i, e in enumerate(["2+3*4", "3-2-1", "2^3^2", "-5^2", "2(3+4)", "(1+2)(3+4)", "1\\2^2", "2\\4*2",
                           "sin 1^2", "2*sin 1", "sin (1+2)", "sin(1)", ",5+1", "100000000*100000000",
                           "0,000001*0,000001", "10^30", "10^31", "0,1^31", "cos 0", "log 100", "cosh 0",
                           "sinh 1", "(1+2", "1 + 2", "", "1/0", "0/0", "log 0", "log ~1", "(~2)^0,5",
                           "tan 1+ctg 1", "2^2147483647", "1,0000001^2147483647", "((((((1))))))", ")(", "2x",
                           "1E5", "9^99^99"]):
        put(t, "%02d" % i, e)


def bmp(width, height, bits, pixels, palette=b"", compression=0, top_down=False):
    header_size = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, compression,
                       len(pixels), 2835, 2835, len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", header_size + len(pixels), 0, 0, header_size) + info + palette + pixels


def png(width, height, rgba_rows, declared=None, depth=8, colour=6, interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    dw, dh = declared or (width, height)
    raw = b"".join(b"\x00" + row for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", dw, dh, depth, colour, 0, 0, interlace))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def gif(width, height, indexes, colours):
    """Four colours, 3-bit codes, a clear code before every two pixels."""
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
    out += b"".join(bytes(c) for c in (colours + [(0, 0, 0)] * 4)[:4])
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02"
    acc, bits, codes = 0, 0, bytearray()
    def code(c):
        nonlocal acc, bits
        acc |= c << bits
        bits += 3
        while bits >= 8:
            codes.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    for i, v in enumerate(indexes):
        if i % 2 == 0:
            code(4)
        code(v)
    code(5)
    if bits:
        codes.append(acc & 0xFF)
    for i in range(0, len(codes), 255):
        block = bytes(codes[i:i + 255])
        out += bytes([len(block)]) + block
    return out + b"\x00;"


# Two JPEGs of 64 x 64 white pixels, baseline and progressive, as Qt's writer made them.
JPEG_BASELINE = (
    "ffd8ffe000104a46494600010101006000600000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912"
    "130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffdb0043010909"
    "090c0b0c180d0d1832211c21323232323232323232323232323232323232323232323232323232323232323232323232"
    "3232323232323232323232323232ffc00011080040004003012200021101031101ffc4001f0000010501010101010100"
    "000000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d010203000411051221"
    "31410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a"
    "434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a9293949596979899"
    "9aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1"
    "f2f3f4f5f6f7f8f9faffc4001f0100030101010101010101010000000000000102030405060708090a0bffc400b51100"
    "020102040403040705040400010277000102031104052131061241510761711322328108144291a1b1c109233352f015"
    "6272d10a162434e125f11718191a262728292a35363738393a434445464748494a535455565758595a63646566676869"
    "6a737475767778797a82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4"
    "c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda000c03010002110311003f00f7"
    "fa28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a2800a28a280"
    "0a28a2800a28a2800a28a2800a28a2803fffd9"
)
JPEG_PROGRESSIVE = (
    "ffd8ffe000104a46494600010101006000600000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912"
    "130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffdb0043010909"
    "090c0b0c180d0d1832211c21323232323232323232323232323232323232323232323232323232323232323232323232"
    "3232323232323232323232323232ffc20011080040004003012200021101031101ffc400150001010000000000000000"
    "0000000000000006ffc40014010100000000000000000000000000000000ffda000c03010002100310000001bf000000"
    "000000000000000001ffc40014100100000000000000000000000000000060ffda000801010001050201ffc400141101"
    "00000000000000000000000000000040ffda0008010301013f0107ffc400141101000000000000000000000000000000"
    "40ffda0008010201013f0107ffc40014100100000000000000000000000000000060ffda0008010100063f0201ffc400"
    "14100100000000000000000000000000000060ffda0008010100013f2101ffda000c03010002000300000010f3cf3cf3"
    "cf3cf3cf3cf3cf3cffc40014110100000000000000000000000000000040ffda0008010301013f1007ffc40014110100"
    "000000000000000000000000000040ffda0008010201013f1007ffc40014100100000000000000000000000000000060"
    "ffda0008010100013f1001ffd9"
)


def write_bmp_target():
    t = "fuzz_bmp"
    clean(t)
    w, h = 8, 6
    rows24 = b"".join((b"\xff\xff\xff" * w if y != 2 else b"\x00\x00\xff" * w) + b"\x00" * ((4 - w * 3 % 4) % 4)
                      for y in range(h))
    put(t, "24bit.bmp", bmp(w, h, 24, rows24))
    put(t, "24bit-top-down.bmp", bmp(w, h, 24, rows24, top_down=True))
    put(t, "32bit.bmp", bmp(4, 4, 32, b"\x00\x00\xff\x00" * 16))
    pal = b"\xff\xff\xff\x00\x00\x00\xff\x00"
    put(t, "8bit.bmp", bmp(4, 4, 8, bytes([0, 1, 0, 1] * 4), palette=pal + b"\x00" * (256 * 4 - len(pal))))
    put(t, "1bit.bmp", bmp(8, 2, 1, b"\xaa\x00\x00\x00\x55\x00\x00\x00", palette=pal))
    put(t, "4bit.bmp", bmp(4, 2, 4, b"\x01\x10\x00\x00\x11\x00\x00\x00", palette=pal + b"\x00" * 56))
    rle8 = b"\x04\x01\x00\x00\x02\x00\x02\x01\x00\x01"
    put(t, "rle8.bmp", bmp(4, 2, 8, rle8, palette=pal + b"\x00" * (256 * 4 - len(pal)), compression=1))
    put(t, "rle4.bmp", bmp(4, 2, 4, b"\x04\x12\x00\x00\x04\x21\x00\x01", palette=pal + b"\x00" * 56, compression=2))
    put(t, "16bit.bmp", bmp(2, 2, 16, b"\x1f\x00\xe0\x03\x00\x7c\xff\x7f"))
    put(t, "truncated.bmp", bmp(w, h, 24, rows24)[:80])
    put(t, "huge-header.bmp", bmp(100000, 100000, 24, b"\x00" * 64))
    put(t, "zero-size.bmp", bmp(0, 5, 24, b""))
    put(t, "not-bmp", b"GIF89a" + b"\x00" * 40)
    # The other pictures the digitizer opens, told by their content.
    rows = [b"".join(b"\xff\x00\x00\xff" if x == y else b"\x00\x00\x00\x00" for x in range(6)) for y in range(4)]
    put(t, "rgba.png", png(6, 4, rows))
    put(t, "huge-header.png", png(6, 4, rows, declared=(30000, 30000)))
    put(t, "truncated.png", png(6, 4, rows)[:40])
    put(t, "four-colours.gif", gif(6, 4, [(x + y) % 3 for y in range(4) for x in range(6)],
                                   [(255, 255, 255), (255, 0, 0), (0, 0, 255)]))
    put(t, "truncated.gif", gif(6, 4, [1] * 24, [(255, 255, 255), (255, 0, 0)])[:30])
    put(t, "jpeg-start", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + b"\x00" * 20)
    # 16 bits a channel, and grey with alpha interlaced (one pass row of 8 pixels).
    rows16 = [b"".join(b"\xff\xff\x00\x00\x80\x80" if x == y else b"\x00\x10\x20\x30\x40\x50" for x in range(6))
              for y in range(4)]
    put(t, "rgb16.png", png(6, 4, rows16, depth=16, colour=2))
    put(t, "grey-alpha-interlaced.png", png(1, 1, [b"\x80\x40"], colour=4, interlace=1))
    put(t, "jpeg-baseline.jpg", bytes.fromhex(JPEG_BASELINE))
    put(t, "jpeg-progressive.jpg", bytes.fromhex(JPEG_PROGRESSIVE))


def write_language_target():
    t = "fuzz_language"
    clean(t)
    root = os.path.join(HERE, "..", "resources", "Languages")
    for n in ("Eng.ln", "Rus.ln"):
        p = os.path.join(root, n)
        if os.path.exists(p):
            with open(p, "rb") as f:
                data = f.read()
            put(t, n, data)
            put(t, "short-" + n, b"".join(data.splitlines(True)[:20]))
    put(t, "empty", b"")
    put(t, "mnemonics", crlf("&&Open", "&File", "&", "a&&&b"))


# --- delimited text ---------------------------------------------------------

def write_delimited_target():
    t = "fuzz_delimited"
    clean(t)
    seeds = {
        "logger.csv": "Logger DL-200 serial 4711\r\nStarted 01.03.2024\r\n\r\nZeit;Temp;Druck\r\ns;°C;hPa\r\n"
                      "0,0;21,5;1013,2\r\n0,5;21,6;1013,1\r\n",
        "us.csv": "time,voltage,current\n0.000,1.234,0.050\n0.001,1.240,0.051\n",
        "sheet.tsv": "Время, с\tСила, Н\n0,1\t2,5\n0,2\t-1e-3\n",
        "units.csv": "Time;U;I\n[s];[V];[A]\n0;1,5;2\n1;1,6;\n",
        "quoted.csv": '"t","U"\n"0,5","1,25"\n"say ""hi""","two\r\nlines"\n',
        "blanks.txt": "  0.1   0.2   0.3\n  0.2   0.4   0.6\n",
        "comments.csv": "# exported\n# by scope\nx;y\n1;2\n",
        "ragged.csv": "a;b;c\n1\n2;3\n4;5;6;7\n;;\n",
        "trailing.csv": "A;B;\r1,5;2,5;\r",
        "no-header.csv": "1;2\n3;4\n",
        "unclosed.csv": 'a;"b\n1;2\n',
        "cp1251.csv": "Скорость;Ток\r\n1,5;2\r\n".encode("cp1251"),
        "utf16le.csv": b"\xff\xfe" + "a;b\r\n1,5;2\r\n".encode("utf-16-le"),
        "utf8-bom.csv": b"\xef\xbb\xbf" + "Темп;Давление\n1,5;2\n".encode("utf-8"),
        "nul.csv": b"a;b\n1\x00;2\n",
        "empty": "",
        "mark-and-bad-byte.csv": b"\xef\xbb\xbf" + "Темп;B\n1;x".encode() + b"\xffy\n",
        "mark-inside.csv": b"A;B\n\xef\xbb\xbfx;1\n2;\xef\xbb\xbf\n",
        "two-marks.csv": b"\xef\xbb\xbf\xef\xbb\xbfA;B\n1;2\n",
        "both-decimal-marks.csv": "A;B\n1,5;2,5\n1.5;2.5\n",
    }
    for n, d in seeds.items():
        put(t, n, d)


TARGETS = {
    "delimited": write_delimited_target,
    "language": write_language_target,
    "mymath": write_mymath_target,
    "bmp": write_bmp_target,
    "spreadsheet": write_spreadsheet_targets,
    "text": write_text_targets,
    "project": write_project_target,
}


def main(argv):
    wanted = argv[1:] or list(TARGETS)
    for w in wanted:
        TARGETS[w]()


if __name__ == "__main__":
    main(sys.argv)
