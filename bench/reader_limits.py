#!/usr/bin/python3
"""Peak memory and time of korvane_batch over hostile and big inputs.

    reader_limits.py [--json FILE] KORVANE_BATCH [WORKDIR]

Makes the inputs in WORKDIR (a temporary folder without it; a few hundred MB,
removed at the end), runs each case in its own process under a 60 s cap and
prints: case, exit status, seconds, peak resident memory (MB), and the first
characters of the message with its length. The limits of every reader: exit 1
and a message within 10 s and 512 MB, or success within them; a reader takes
at most 4 times the file plus 100 MB. With --json the same rows go into FILE
as {"reader_limits": [{"case", "exit", "seconds", "peak_MB", "message"}]}.
"""
import json
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time

MB = 1024 * 1024


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def short_lines_kvb(path, size):
    # One named column of millions of short whole numbers (numbers in any
    # locale).
    unit = b"17\r\n"
    head = b"2\r\n100\r\nA\r\n"
    return write(path, head + unit * ((size - len(head)) // len(unit)))


def project(path, cells):
    head = b"1\r\n1\r\n" + b"0\r\n1\r\n0\r\n7\r\n" + b"-1\r\n" * 27
    return write(path, head + cells)


def bitmap32(path, w, h):
    # A 32-bit picture with an alpha mask (a version 4 header), all white
    # but a red diagonal near the top; written by rows so the script stays small.
    info = struct.pack("<IiiHHIIiiII", 108, w, h, 1, 32, 3, w * h * 4, 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info += masks + b"\x00" * (108 - len(info) - len(masks))
    off = 14 + len(info)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + w * h * 4, 0, 0, off) + info)
        white = b"\xff\xff\xff\xff" * w
        for y in range(h):  # bottom row first
            if y == h - 1:
                f.write(b"\x00\x00\xff\xff" * w)
            else:
                f.write(white)
    return path


def settings_store(home, keys):
    folder = os.path.join(home, "SoftWare")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Korvane System.conf"), "w") as f:
        f.write("[General]\n")
        # The options as the program writes them ("PPLegend" is read as
        # "PPlegend": a spelling found only in the list of names).
        f.write("Languages=Eng\n")
        for name in ("ScreenForm", "HT", "GraphLegend", "Graph3D", "PPLegend", "PPPLegend", "5GRGraphsProperties",
                     "5GRTimeShow", "PP2GS", "PPP2GS"):
            f.write("%s=0\n" % name)
        for prefix in ("GraphLineType", "PPLineType", "PPPLineType", "5GraphsLineType"):
            f.write("%sThin=1\n%sFat=0\n" % (prefix, prefix))
        for i in range(keys):
            f.write("Stray%07d=%d\n" % (i, i))


def cap_memory():
    # A reader that reads a device without end stops at 6 GB of address
    # space, not at the machine's memory.
    resource.setrlimit(resource.RLIMIT_AS, (6 << 30, 6 << 30))


def run_timed(batch, args, env=None):
    t = time.monotonic()
    cmd = ["/usr/bin/time", "-f", "%M", "timeout", "-s", "KILL", "60", batch] + args
    p = subprocess.run(cmd, capture_output=True, env=env, preexec_fn=cap_memory)
    secs = time.monotonic() - t
    lines = p.stderr.rstrip().split(b"\n")
    try:
        peak = int(lines[-1]) / 1024
        err = b"\n".join(l for l in lines[:-1] if not l.startswith((b"Command ", b"QStandardPaths")))
    except ValueError:
        peak, err = -1, p.stderr
    code = p.returncode
    if code in (137, -9) or secs >= 59:
        code = "hang"
    return code, secs, peak, err


def main():
    args = sys.argv[1:]
    json_out = None
    if len(args) >= 2 and args[0] == "--json":
        json_out, args = args[1], args[2:]
    batch = os.path.abspath(args[0])
    work = args[1] if len(args) > 1 else tempfile.mkdtemp(prefix="korvane-limits-")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "config"))
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    p = lambda name: os.path.join(work, name)
    cases = []

    kvb64 = short_lines_kvb(p("short-lines-64mb.kvb"), 64 * MB)
    cases.append(("64 MB .kvb of short lines, smooth", ["smooth", kvb64, "--column", "0", "--none", "-o", p("o.txt")]))
    cells = b"A\r\n" + b"17\r\n" * (64 * MB // 4)
    kvp64 = project(p("short-lines-64mb.kvp"), cells)
    cases.append(("64 MB .kvp of short lines, smooth", ["smooth", kvp64, "--column", "0", "--none", "-o", p("o.txt")]))
    cases.append(("64 MB .kvp of short lines, render", ["render", kvp64, "--tab", "schedule", "-o", p("o.png")]))
    line1 = write(p("number-line-1mb.kvb"), b"1" * MB + b"x\r\n1\r\nA\r\n1\r\n")
    cases.append(("1 MB count line, smooth", ["smooth", line1, "--column", "0", "-o", p("o.txt")]))
    line100 = write(p("number-line-100mb.kvb"), b"1" * (100 * MB) + b"x\r\n1\r\nA\r\n1\r\n")
    cases.append(("100 MB count line, smooth", ["smooth", line100, "--column", "0", "-o", p("o.txt")]))
    big = write(p("number-cell-1mb.kvb"), b"1\r\n3\r\nA\r\n1" + b"0" * MB + b"E999\r\n2\r\n")
    cases.append(("1 MB number cell out of range, smooth", ["smooth", big, "--column", "0", "-o", p("o.txt")]))
    fifo = p("fifo.kvb")
    os.mkfifo(fifo)
    cases.append(("FIFO named .kvb, smooth", ["smooth", fifo, "--column", "0", "-o", p("o.txt")]))
    os.mkfifo(p("fifo.kvp"))
    cases.append(("FIFO named .kvp, render", ["render", p("fifo.kvp"), "--tab", "schedule", "-o", p("o.png")]))
    os.symlink("/dev/zero", p("zero.kvb"))
    cases.append(("/dev/zero named .kvb, smooth", ["smooth", p("zero.kvb"), "--column", "0", "-o", p("o.txt")]))
    os.mkfifo(p("fifo.xlsx"))
    cases.append(("FIFO named .xlsx, smooth", ["smooth", p("fifo.xlsx"), "--column", "0", "-o", p("o.txt")]))
    os.mkfifo(p("fifo.bmp"))
    cases.append(("FIFO named .bmp, digitize", ["digitize", p("fifo.bmp"), "--color", "FF0000", "-o", p("o.txt")]))
    bmp = bitmap32(p("picture-100mp-32bit.bmp"), 10000, 10000)
    cases.append(("100-megapixel 32-bit picture, digitize", ["digitize", bmp, "--color", "FF0000", "-o", p("o.txt")]))
    # Delimited text: a big sound table, then the hostile ones.
    sound = write(p("sound-65536x10.csv"), b";".join(b"Channel %d" % c for c in range(10)) + b"\r\n" + b"".join(
        b";".join(b"%d,%03d" % (r % 1000, (r * 7 + c) % 1000) for c in range(10)) + b"\r\n" for r in range(65536)))
    cases.append(("65536 x 10 numeric CSV, convert", ["convert", sound, p("o.kvb")]))
    cases.append(("65536 x 10 numeric CSV, smooth", ["smooth", sound, "--column", "0", "--none", "-o", p("o.txt")]))
    line = write(p("line-100mb.csv"), b"x" * (100 * MB))
    cases.append(("100 MB line CSV, convert", ["convert", line, p("o.kvb")]))
    fields = write(p("fields-100mb.csv"), b"1;" * (50 * MB))
    cases.append(("100 MB line of fields CSV, convert", ["convert", fields, p("o.kvb")]))
    wide = write(p("columns-1e6.csv"), b"1;" * 1000000 + b"\r\n" + b"2;" * 1000000 + b"\r\n")
    cases.append(("10^6 columns in one row CSV, convert", ["convert", wide, p("o.kvb")]))
    unclosed = write(p("unclosed-64mb.csv"), b'a;"' + b"x;y\r\n" * (16 * MB))
    cases.append(("unclosed quote, 64 MB CSV, convert", ["convert", unclosed, p("o.kvb")]))
    nul = write(p("nul.csv"), b"1;2\r\n" * (4 * MB) + b"\x00")
    cases.append(("NUL bytes CSV, convert", ["convert", nul, p("o.kvb")]))
    binary = write(p("binary.csv"), os.urandom(16 * MB))
    cases.append(("binary file named .csv, convert", ["convert", binary, p("o.kvb")]))
    cases.append(("binary file named .csv, smooth", ["smooth", binary, "--column", "0", "-o", p("o.txt")]))
    os.mkfifo(p("fifo.csv"))
    cases.append(("FIFO named .csv, convert", ["convert", p("fifo.csv"), p("o.kvb")]))
    small = project(p("small.kvp"), b"A\r\n1\r\n2\r\n3\r\n4\r\n")
    cases.append(("small project, render, empty settings", ["render", small, "--tab", "schedule", "-o", p("o.png")]))

    rows = []

    def report(name, batch_args):
        code, secs, peak, err = run_timed(batch, batch_args, env)
        msg = err.decode("utf-8", "replace").strip().replace("\n", " | ")
        print("%-42s %5s %8.2f %9.0f  %s (%d)" % (name, code, secs, peak, msg[:70], len(err)))
        sys.stdout.flush()
        rows.append({"case": name, "exit": code, "seconds": secs, "peak_MB": peak, "message": msg})

    print("%-42s %5s %8s %9s  %s" % ("case", "exit", "seconds", "peak MB", "message (length)"))
    for name, batch_args in cases:
        report(name, batch_args)

    settings_store(env["XDG_CONFIG_HOME"], 1000000)
    report("small project, render, 10^6 settings", ["render", small, "--tab", "schedule", "-o", p("o.png")])
    if json_out:
        with open(json_out, "w", encoding="utf-8") as f:
            json.dump({"reader_limits": rows}, f, indent=1)
    if len(args) <= 1:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
