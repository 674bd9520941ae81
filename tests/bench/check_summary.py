#!/usr/bin/python3
"""bench/summary.py over the fixture runs in tests/data/bench: the table of
one run and the before/after table joined by benchmark name.

    check_summary.py SOURCE_DIR
"""
import os
import subprocess
import sys
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(SOURCE, "bench", "summary.py")
DATA = os.path.join(SOURCE, "tests", "data", "bench")
BEFORE, AFTER = os.path.join(DATA, "before"), os.path.join(DATA, "after")


def summary(*args):
    p = subprocess.run([sys.executable, SCRIPT] + list(args), capture_output=True, text=True, encoding="utf-8")
    return p.returncode, p.stdout, p.stderr


def markdown_rows(out):
    """The cells of each row of a markdown table, by its first cell."""
    lines = [l for l in out.splitlines() if l.startswith("|")]
    cells = [[c.strip() for c in l.strip("|").split("|")] for l in lines]
    return cells[0], {row[0]: row for row in cells[2:]}


class OneRun(unittest.TestCase):
    def test_header_and_rows(self):
        code, out, err = summary(AFTER)
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines()[0].split(), ["benchmark", "time", "ratio", "figures"])
        header, rows = markdown_rows(summary("--markdown", AFTER)[1])
        self.assertEqual(header, ["benchmark", "time", "ratio", "figures"])
        # The iteration count is not part of the name; a lone "ratio" is the
        # number alone; the other counters are figures.
        self.assertEqual(rows["bench_demo: BM_Construct100001Samples"],
                         ["bench_demo: BM_Construct100001Samples", "400 ms", "0.35", "per_sample=4 samples=100001"])
        # Repetitions show their median, not the mean, stddev or cv.
        self.assertEqual(rows["bench_demo: BM_ReadDataBase65536"][1:],
                         ["2.20 ms", "ratio_to_bare 3.10", "[median of 5] lines=65536"])
        self.assertEqual(rows["bench_demo: BM_NewOnly"][1:], ["error", "vs_printf 0.25", "error: reference missing"])
        self.assertEqual(rows["reader_limits: FIFO named .kvb, smooth"][1:], ["0.04 s", "", "exit=1 peak_MB=21.4"])

    def test_a_cut_file_shows_its_whole_runs_and_says_so(self):
        code, out, err = summary(AFTER)
        self.assertEqual(code, 0)
        self.assertIn("bench_cut: BM_Whole", out)
        self.assertNotIn("BM_Crashed", out)
        self.assertIn("bench_cut.json is cut short", err)
        # The empty file of a program the filter left out is no error.
        self.assertNotIn("bench_filtered", err)

    def test_ratios_only_keeps_the_rows_with_a_ratio(self):
        _, rows = markdown_rows(summary("--markdown", "--ratios-only", AFTER)[1])
        self.assertEqual(sorted(rows), ["bench_demo: BM_Construct100001Samples", "bench_demo: BM_NewOnly",
                                        "bench_demo: BM_ReadDataBase65536"])

    def test_no_results_and_wrong_arguments_fail(self):
        self.assertNotEqual(summary(os.path.join(DATA, "missing"))[0], 0)
        self.assertEqual(summary(DATA)[0], 1)  # a folder without result files
        self.assertEqual(summary(BEFORE, AFTER, AFTER)[0], 2)


class BeforeAfter(unittest.TestCase):
    def test_rows_joined_by_name(self):
        code, out, err = summary("--markdown", BEFORE, AFTER)
        self.assertEqual(code, 0, err)
        header, rows = markdown_rows(out)
        self.assertEqual(header, ["benchmark", "time before", "time after", "after/before", "ratio before",
                                  "ratio after", "figures (before→after)"])
        self.assertEqual(rows["bench_demo: BM_Construct100001Samples"][1:],
                         ["1550 ms", "400 ms", "0.258×", "1.19", "0.35", "per_sample=12.6→4 samples=100001"])
        self.assertEqual(rows["bench_demo: BM_ReadDataBase65536"][1:4], ["7.40 ms", "2.20 ms", "0.297×"])
        # A row on one side only: "—" on the other.
        self.assertEqual(rows["bench_demo: BM_OldOnly"][1:3], ["5 ms", "—"])
        self.assertEqual(rows["bench_demo: BM_OldOnly"][5], "—")
        self.assertEqual(rows["bench_demo: BM_NewOnly"][1:3], ["—", "error"])
        self.assertEqual(rows["reader_limits: FIFO named .kvb, smooth"][1:3], ["—", "0.04 s"])
        # A row only before stays with its program.
        names = list(rows)
        self.assertEqual(names.index("bench_demo: BM_OldOnly"), names.index("bench_demo: BM_NewOnly") + 1)


if __name__ == "__main__":
    unittest.main()
