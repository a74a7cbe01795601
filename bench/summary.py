#!/usr/bin/env python3
"""Reads what the benchmarks printed and writes one table: each figure beside its peer's from
the same run, the ratio, the target and whether it is met.

Usage: summary.py NAME=LOG [NAME=LOG ...]   (a LOG that is missing counts as a failed run)

A figure is any line with a ratio, in the forms the benchmarks print:
  MEASURE: OURS-TOOL VALUE UNIT, PEER-TOOL VALUE UNIT, ratio [WORD] R[x] [(target OP T[x])]
  MEASURE: R[x] (target OP T[x])                       (a ratio with no figures beside it)
A target with a unit ("(target <= 80 bytes/file)") applies to our figure, one without to the
ratio. "n/a" stands for a figure that could not be measured; its target is then not judged.
"""
import re
import sys

NUMBER = r"(n/a|[0-9]+(?:\.[0-9]+)?)"
FIGURE = re.compile(r"([A-Za-z][\w./-]*) " + NUMBER + r"(?: ([A-Za-z][\w/%]*))?(?=,|$| \()")
RATIO = re.compile(r"ratio(?: [a-z/]+)? " + NUMBER + r"x?(?=[\s(;,]|$)")
BARE_RATIO = re.compile(r":\s+" + NUMBER + r"x(?=[\s(]|$)")
TARGET = re.compile(r"\(target (<=|>=) ([0-9]+(?:\.[0-9]+)?)x?(?: ([^)]+))?\)")


def parse_line(line):
    """The row of one line, or None when the line holds no ratio."""
    if ":" not in line or "ratio" not in line and not BARE_RATIO.search(line):
        return None
    measure, rest = line.split(":", 1)
    measure = measure.strip()
    ratio = RATIO.search(rest)
    if ratio:
        figures_text = rest[: ratio.start()]
        ratio_value = ratio.group(1)
    else:
        bare = BARE_RATIO.search(line)
        if not bare:
            return None
        figures_text = ""
        ratio_value = bare.group(1)
    figures = [m for m in FIGURE.finditer(figures_text) if m.group(1) != "ratio"]
    ours = peer = ""
    if len(figures) >= 2:
        ours, peer = (" ".join(x for x in m.groups() if x) for m in figures[:2])
    row = {"measure": measure, "ours": ours, "peer": peer, "ratio": ratio_value, "target": "none", "met": "-"}
    target = TARGET.search(rest)
    if target:
        op, bound, unit = target.group(1), float(target.group(2)), target.group(3)
        row["target"] = ("ours " if unit else "ratio ") + op + " " + target.group(2) + (" " + unit if unit else "")
        value = figures[0].group(2) if unit and figures else ratio_value
        if unit and not figures:
            value = "n/a"
        if value == "n/a":
            row["met"] = "n/a"
        else:
            v = float(value)
            row["met"] = "yes" if (v <= bound if op == "<=" else v >= bound) else "NO"
    return row


def rows_of(name, path):
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            lines = log.read().splitlines()
    except OSError:
        return [{"bench": name, "measure": "(did not run)", "ours": "", "peer": "", "ratio": "", "target": "",
                 "met": "FAILED"}]
    rows = [r for r in (parse_line(l) for l in lines) if r]
    if any(l.startswith("BENCHMARK FAILED") for l in lines):
        rows.append({"measure": "(the benchmark failed)", "ours": "", "peer": "", "ratio": "", "target": "",
                     "met": "FAILED"})
    if not rows:
        rows.append({"measure": "(no figures)", "ours": "", "peer": "", "ratio": "", "target": "", "met": "-"})
    for r in rows:
        r["bench"] = name
    return rows


def main(argv):
    rows = []
    for arg in argv:
        name, _, path = arg.partition("=")
        rows += rows_of(name, path)
    columns = [("bench", "benchmark"), ("measure", "measure"), ("ours", "ours"), ("peer", "peer"),
               ("ratio", "ratio"), ("target", "target"), ("met", "met")]
    widths = {k: max(len(title), *(len(r.get(k, "")) for r in rows)) for k, title in columns}
    line = "  ".join(title.ljust(widths[k]) for k, title in columns)
    print(line)
    print("-" * len(line))
    for r in rows:
        print("  ".join(r.get(k, "").ljust(widths[k]) for k, _ in columns).rstrip())
    judged = [r for r in rows if r["met"] in ("yes", "NO")]
    print("targets met: %d of %d judged; %d not judged (n/a); %d benchmark run(s) failed" % (
        sum(r["met"] == "yes" for r in judged), len(judged), sum(r["met"] == "n/a" for r in rows),
        sum(r["met"] == "FAILED" for r in rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
