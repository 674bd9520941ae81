#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/seed-*).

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

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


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


TARGETS = {
    "text": write_text_targets,
    "project": write_project_target,
}


def main(argv):
    wanted = argv[1:] or list(TARGETS)
    for w in wanted:
        TARGETS[w]()


if __name__ == "__main__":
    main(sys.argv)
