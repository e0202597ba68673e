#!/usr/bin/env python3
# Prints what a window benchmark measured: for each program, the time to the
# rose painted (median, worst and every run) beside its target, then where
# the time went, one line per step with each program's median, side by side.
#   window_report.py TIMES TITLE WHAT TARGET_MS LOAD STEP=TEXT...
# TIMES holds one run a line: the program's build folder, a blank, and the
# run's times as the JSON text the probe printed (a string holding an object
# of step names to milliseconds; a step not reached or not marked is null).
import json
import statistics
import sys

times, title, what, target, load, *steps = sys.argv[1:]
runs_of = {}
for line in open(times):
    build, text = line.rstrip('\n').split(' ', 1)
    runs_of.setdefault(build, []).append(json.loads(json.loads(text)))
builds = list(runs_of)


def column(rows, name):
    return [row[name] for row in rows if row.get(name) is not None]


def median(rows, name):
    values = column(rows, name)
    return f"{statistics.median(values):.0f} ms" if values else "(no mark)"


runs = len(next(iter(runs_of.values())))
print(f"{title}, in the real window (WebKitGTK), {runs} runs" + (", the programs taking turns" if len(builds) > 1 else ""))
for build, rows in runs_of.items():
    painted = sorted(column(rows, 'painted'))
    print(f"  {build}: {what}: median {statistics.median(painted):.0f} ms, worst {painted[-1]:.0f} ms"
          f" (target at most {target} ms) (runs: {' '.join(f'{v:.0f}' for v in painted)} ms)")
print("  where the time went, medians" + (f" ({' | '.join(builds)})" if len(builds) > 1 else "") + ":")
for step in steps:
    name, text = step.split('=', 1)
    print(f"    {text}: {' | '.join(median(rows, name) for rows in runs_of.values())}")
print(f"  machine load while measuring: {load}")
