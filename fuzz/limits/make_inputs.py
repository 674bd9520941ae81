#!/usr/bin/env python3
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
    }


def text_inputs():
    d = database_inputs()
    return {k: d[k] for k in ("many-columns", "many-empty-names", "one-long-line", "cp1251-columns", "utf16-rows")}


def project_inputs():
    head = b"1\r\n1\r\n" + b"-1\r\n" * 31
    return {
        "many-columns": fill(b"a\n", head),
        "many-rows": fill(b"1\n", head + b"A\n"),
        "many-empty-lines": fill(b"\n", head),
        "declared-huge": b"2147483647\r\n2147483647\r\n" + b"-1\r\n" * 31 + b"A\r\n1\r\n",
        "cp1251-columns": fill(b"\xc6\n", head),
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
    write(outdir, "fuzz_project", project_inputs())


if __name__ == "__main__":
    main(sys.argv[1])
