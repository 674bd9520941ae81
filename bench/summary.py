#!/usr/bin/python3
"""One table of the benchmark figures, from the JSON files of a run.

    summary.py [--markdown] [--ratios-only] DIR
    summary.py [--markdown] [--ratios-only] DIR_BEFORE DIR_AFTER

DIR holds what bench/run writes: one Google Benchmark JSON file a program
(--benchmark_out_format=json) and reader_limits.json. Every counter is read;
none is named here. A row is one benchmark: its time per iteration, its
ratios (a counter whose name has the word "ratio" (ratio, time_ratio,
ratio_to_python), starts a "vs_" or holds "_vs_" or "_over_": ours against
the reference measured in the same run) and its other figures.
A benchmark run with repetitions shows its median.

With two folders the rows are joined by program and benchmark name: both
times, the change, both ratios, and each figure as before→after; a row found
on one side only shows "—" on the other.
"""
import json
import math
import os
import re
import signal
import sys

MISSING = "—"

# The fields of a Google Benchmark run that are not counters.
STANDARD = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message",
}
RATIO = re.compile(r"(^|_)ratio(_|$)|(^|_)vs_|_over_")
# Parts of a name that say how it was run, not what: dropped so that a row
# joins its counterpart when only the iteration count changed.
RUN_SUFFIX = re.compile(r"/(iterations|repeats|min_time|min_warmup_time):[^/]*|/(manual_time|real_time|process_time)\b")
SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
UNIT_TEXT = {"ns": "ns", "us": "µs", "ms": "ms", "s": "s"}


class Row:
    def __init__(self, program, name):
        self.program = program
        self.name = name
        self.label = ""
        self.time = None  # (value, unit)
        self.ratios = []  # [(counter, value)]
        self.figures = []  # [(counter, value)]
        self.error = ""

    def key(self):
        return (self.program, self.name)

    def seconds(self):
        if self.time is None or self.time[1] not in SECONDS:
            return None
        return self.time[0] * SECONDS[self.time[1]]


def number(v):
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        return str(v)
    if math.isnan(v) or math.isinf(v):
        return str(v)
    if v == int(v) and abs(v) < 1e15:
        return str(int(v))
    a = abs(v)
    if a >= 100:
        return "%.0f" % v
    if a >= 10:
        return "%.1f" % v
    if a >= 1:
        return "%.2f" % v
    if a >= 1e-4:
        return "%.3g" % v
    return "%.2e" % v


def time_text(row):
    if row is None:
        return MISSING
    if row.error:
        return "error"
    if row.time is None:
        return ""
    return "%s %s" % (number(row.time[0]), UNIT_TEXT.get(row.time[1], row.time[1]))


def ratio_text(row):
    if row is None:
        return MISSING
    if len(row.ratios) == 1 and row.ratios[0][0] == "ratio":
        return number(row.ratios[0][1])
    return ", ".join("%s %s" % (k, number(v)) for k, v in row.ratios)


def figures_text(row):
    parts = ["%s=%s" % (k, number(v)) for k, v in row.figures]
    if row.label:
        parts.insert(0, "[%s]" % row.label)
    if row.error:
        parts.append("error: %s" % row.error)
    return " ".join(parts)


def split_counters(row, entry):
    for k, v in entry.items():
        if k in STANDARD or isinstance(v, bool) or not isinstance(v, (int, float)):
            continue
        (row.ratios if RATIO.search(k) else row.figures).append((k, v))


def benchmark_rows(program, data):
    runs = {}  # run name -> its entries, in the order first seen
    for entry in data.get("benchmarks", []):
        runs.setdefault(entry.get("run_name", entry.get("name", "")), []).append(entry)
    rows = []
    for run_name, entries in runs.items():
        aggregates = {e.get("aggregate_name"): e for e in entries if e.get("run_type") == "aggregate"}
        entry = aggregates.get("median") or aggregates.get("mean") or entries[0]
        name = RUN_SUFFIX.sub("", run_name)
        row = Row(program, name)
        if entry.get("run_type") == "aggregate":
            row.label = "%s of %s" % (entry.get("aggregate_name"), entry.get("repetitions", "?"))
        if entry.get("label"):
            row.label = (row.label + ", " if row.label else "") + entry["label"]
        if entry.get("error_occurred"):
            row.error = entry.get("error_message", "failed")
        elif "real_time" in entry:
            row.time = (entry["real_time"], entry.get("time_unit", "ns"))
        split_counters(row, entry)
        rows.append(row)
    return rows


def limits_rows(data):
    rows = []
    for case in data.get("reader_limits", []):
        row = Row("reader_limits", case.get("case", "?"))
        if isinstance(case.get("seconds"), (int, float)):
            row.time = (case["seconds"], "s")
        row.figures = [(k, case[k]) for k in ("exit", "peak_MB") if k in case]
        rows.append(row)
    return rows


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, ValueError) as e:
        print("summary.py: %s cannot be read: %s" % (path, e), file=sys.stderr)
        return None
    if not text.strip():
        return None  # a program whose benchmarks the filter left out
    try:
        return json.loads(text)
    except ValueError as e:
        error = e
    # A program that stopped half-way leaves its runs up to there: the list
    # closed after the last whole one.
    end = text.rfind("\n    }")
    if end >= 0:
        try:
            data = json.loads(text[:end + len("\n    }")] + "]}")
            print("summary.py: %s is cut short; its runs up to there are shown" % path, file=sys.stderr)
            return data
        except ValueError:
            pass
    print("summary.py: %s cannot be read: %s" % (path, error), file=sys.stderr)
    return None


def load(folder):
    if not os.path.isdir(folder):
        sys.exit("summary.py: no folder %s" % folder)
    rows = []
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        path = os.path.join(folder, file)
        data = read_json(path)
        if not isinstance(data, dict):
            continue
        if "benchmarks" in data:
            rows += benchmark_rows(file[:-len(".json")], data)
        elif "reader_limits" in data:
            rows += limits_rows(data)
    return rows


def print_table(header, body, markdown):
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for cells in body:
            print("| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |")
        return
    widths = [max(len(r[i]) for r in [header] + body) for i in range(len(header))]
    line = lambda cells: "  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for cells in body:
        print(line(cells))


def display_name(row):
    return "%s: %s" % (row.program, row.name)


def single(rows, markdown):
    body = [[display_name(r), time_text(r), ratio_text(r), figures_text(r)] for r in rows]
    print_table(["benchmark", "time", "ratio", "figures"], body, markdown)


def joined_figures(before, after):
    if before is None or after is None:
        return figures_text(before or after)
    b, a = dict(before.figures), dict(after.figures)
    parts = []
    if after.label or before.label:
        parts.append("[%s]" % (after.label or before.label))
    for k in list(b) + [k for k in a if k not in b]:
        bv = number(b[k]) if k in b else MISSING
        av = number(a[k]) if k in a else MISSING
        parts.append("%s=%s" % (k, av if bv == av else "%s→%s" % (bv, av)))
    for side, row in (("before", before), ("after", after)):
        if row.error:
            parts.append("error %s: %s" % (side, row.error))
    return " ".join(parts)


def compare(before_rows, after_rows, markdown):
    before = {r.key(): r for r in before_rows}
    after = {r.key(): r for r in after_rows}
    # The order of the after run, each row found only before placed after
    # the last row of its program.
    order = [r.key() for r in after_rows]
    for r in before_rows:
        if r.key() in after:
            continue
        at = max((i for i, k in enumerate(order) if k[0] == r.program), default=len(order) - 1)
        order.insert(at + 1, r.key())
    body = []
    for key in order:
        b, a = before.get(key), after.get(key)
        change = ""
        if b and a and b.seconds() and a.seconds() is not None:
            change = "%s×" % number(a.seconds() / b.seconds())
        body.append([display_name(a or b), time_text(b), time_text(a), change, ratio_text(b), ratio_text(a),
                     joined_figures(b, a)])
    print_table(["benchmark", "time before", "time after", "after/before", "ratio before", "ratio after",
                 "figures (before→after)"], body, markdown)


def main(argv):
    try:
        "—×→µ".encode(sys.stdout.encoding or "ascii")
    except (UnicodeEncodeError, LookupError):
        sys.stdout.reconfigure(encoding="utf-8")
    markdown = "--markdown" in argv
    ratios_only = "--ratios-only" in argv
    folders = [a for a in argv if a not in ("--markdown", "--ratios-only")]
    if len(folders) not in (1, 2) or any(f.startswith("-") for f in folders):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    sides = [load(f) for f in folders]
    if ratios_only:
        keep = {r.key() for side in sides for r in side if r.ratios}
        sides = [[r for r in side if r.key() in keep] for side in sides]
    if not any(sides):
        print("summary.py: no benchmark results in %s" % " or ".join(folders), file=sys.stderr)
        return 1
    if len(sides) == 1:
        single(sides[0], markdown)
    else:
        compare(sides[0], sides[1], markdown)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet under head
    sys.exit(main(sys.argv[1:]))
