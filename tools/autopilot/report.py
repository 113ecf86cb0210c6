#!/usr/bin/env python3
"""Writes docs/autopilot.md: the autopilot's play of every level on seeds 1, 2 and 3.

    python3 tools/autopilot/report.py [BUILD_DIR]      (default: build)

Runs build/tools/autopilot/vantaro_autopilot --json once per seed (the three at once) on the
game's own levels, then writes the table: for each level and seed whether it was won, the virtual
seconds to its result, the planes landed and, for a loss, what ended it. Exit status 1 when a
level was won on none of the seeds or lost on two or more.
"""

import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SEEDS = (1, 2, 3)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    pilot = os.path.join(build, "tools", "autopilot", "vantaro_autopilot")
    assets = os.path.join(build, "assets")
    runs = {s: subprocess.Popen([pilot, "--assets", assets, "--seed", str(s), "--json"], stdout=subprocess.PIPE,
                                text=True) for s in SEEDS}
    results = {}
    for s, p in runs.items():
        out, _ = p.communicate()
        if p.returncode not in (0, 1):
            raise SystemExit("vantaro_autopilot --seed %d failed (status %d)" % (s, p.returncode))
        for line in out.splitlines():
            j = json.loads(line)
            results.setdefault(j["level"], {})[s] = j

    levels = sorted(results)
    lost = {s: [lv for lv in levels if not results[lv][s]["won"]] for s in SEEDS}
    never = [lv for lv in levels if not any(results[lv][s]["won"] for s in SEEDS)]
    twice = [lv for lv in levels if sum(not results[lv][s]["won"] for s in SEEDS) >= 2]

    def cell(r):
        text = "won" if r["won"] else "**lost**"
        return "%s %.1f s, %d / %d" % (text, r["seconds"], r["landed"], r["planes"])

    lines = [
        "# The autopilot on every level",
        "",
        "`vantaro_autopilot` (tools/autopilot/README.md) plays each of the %d levels on seeds %s, with"
        % (len(levels), ", ".join(map(str, SEEDS))),
        "a brisk finger (30 points a frame). Each cell: won or lost, the virtual seconds from the start",
        "of the level to its result, planes landed of the level's total. Made by",
        "",
        "    python3 tools/autopilot/report.py build",
        "",
        "which runs the three seeds at once and writes this page; run it again after a change to the",
        "levels (tools/levels) or to play.",
        "",
        "## Summary",
        "",
    ]
    for s in SEEDS:
        lines.append("- Seed %d: won %d of %d%s." % (s, len(levels) - len(lost[s]), len(levels),
                                                     "; lost " + ", ".join(map(str, lost[s])) if lost[s] else ""))
    lines.append("- Levels won on none of the seeds: %s." % (", ".join(map(str, never)) or "none"))
    lines.append("- Levels lost on two or more seeds: %s." % (", ".join(map(str, twice)) or "none"))
    losses = [(lv, s, results[lv][s]["note"]) for lv in levels for s in SEEDS if not results[lv][s]["won"]]
    if losses:
        lines += ["", "## What ended the lost runs", ""]
        lines += ["- Level %d, seed %d: %s." % (lv, s, note) for lv, s, note in losses]
    lines += ["", "## Every level", "",
              "| Level | " + " | ".join("Seed %d" % s for s in SEEDS) + " |",
              "|---:|" + "---|" * len(SEEDS)]
    for lv in levels:
        lines.append("| %d | " % lv + " | ".join(cell(results[lv][s]) for s in SEEDS) + " |")
    path = os.path.join(ROOT, "docs", "autopilot.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", path)
    return 1 if never or twice else 0


if __name__ == "__main__":
    sys.exit(main())
