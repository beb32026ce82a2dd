#!/usr/bin/env python3
"""Sums the step times of a build's .ninja_log by kind of step.

Usage: scripts/ninja_times.py <build-dir> [--top N]

Kinds: test, library, tool and benchmark objects, precompiled headers, moc
runs (AUTOMOC), moc compiles, archives, links of test programs and of other
programs, and other commands (generated files). Each output counts once, by
its last entry (a rebuilt step replaces the earlier one). "wall" is the span
of the last ninja run in the log, whose step times restart from zero.
"""
import os
import sys


def kind(output):
    top = output.split("/", 1)[0]
    area = {"tests": "test", "src": "library", "tools": "tool", "bench": "benchmark"}.get(top, "other")
    if output.endswith("_autogen/timestamp") or output.endswith("mocs_compilation.cpp"):
        return "moc run"
    if output.endswith((".gch", ".pch")):
        return "precompiled header"
    if output.endswith(".o"):
        if "_autogen/" in output:
            return "moc compile"
        return area + " object"
    if output.endswith(".a"):
        return "archive"
    if "." not in os.path.basename(output) and "/CMakeFiles/" not in output:
        return "link, test program" if area == "test" else "link, other program"
    return "other command"


def read(path):
    steps = {}
    runs = []
    seen = set()
    with open(path) as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4:
                continue
            start, end, output = int(fields[0]), int(fields[1]), fields[3]
            # Steps are logged as they end; a new ninja run starts its clock again.
            if not runs or end < runs[-1][1]:
                runs.append([start, end])
            runs[-1][0] = min(runs[-1][0], start)
            runs[-1][1] = max(runs[-1][1], end)
            # A step with several outputs is logged once for each.
            step = (len(runs), start, end, fields[4] if len(fields) > 4 else output)
            if step in seen:
                continue
            seen.add(step)
            steps[output] = (start, end)
    return steps, runs


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    top = 0
    if "--top" in args:
        i = args.index("--top")
        top = int(args[i + 1])
        del args[i:i + 2]
    path = os.path.join(args[0], ".ninja_log")
    if not os.path.exists(path):
        print(f"no {path}", file=sys.stderr)
        return 1
    steps, runs = read(path)
    sums = {}
    for output, (start, end) in steps.items():
        k = kind(output)
        count, secs = sums.get(k, (0, 0.0))
        sums[k] = (count + 1, secs + (end - start) / 1000.0)
    total = sum(s for _, s in sums.values())
    print(f"{'kind':<22}{'steps':>7}{'seconds':>10}{'share':>8}")
    for k, (count, secs) in sorted(sums.items(), key=lambda item: -item[1][1]):
        print(f"{k:<22}{count:>7}{secs:>10.1f}{100 * secs / total if total else 0:>7.1f}%")
    print(f"{'all':<22}{len(steps):>7}{total:>10.1f}")
    if runs:
        print(f"wall of the last ninja run: {(runs[-1][1] - runs[-1][0]) / 1000.0:.1f} s")
    if top:
        print(f"slowest {top} steps:")
        slow = sorted(steps.items(), key=lambda item: item[1][0] - item[1][1])[:top]
        for output, (start, end) in slow:
            print(f"{(end - start) / 1000.0:>8.1f}  {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
