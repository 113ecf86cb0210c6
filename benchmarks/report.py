#!/usr/bin/env python3
"""Turns the benchmark runs' JSON into the table of docs/perf.md: each figure, its budget, and
both as shares of the 60 fps frame budget (16.67 ms).

    report.py vantaro_bench.json [render_bench.json]
"""
import json
import sys

FRAME_MS = 1000.0 / 60.0

# name in the JSON -> (figure, how to read it, budget, kind). Kinds: "ms" (lower is better, a
# time in milliseconds), "x" (a speed, higher is better), "MB" (memory, lower is better).
# A budget of None is a figure shown for reference.
FIGURES = [
    ("BM_WorstPlayFrame/manual_time", "Worst frame of play: per-frame pass, actions, draw list", "time", 0.25, "ms"),
    ("BM_WorstPlayFrame_Simulation/manual_time", "  of which the per-frame pass and actions", "time", None, "ms"),
    ("BM_WorstPlayFrame_DrawList/manual_time", "  of which building the draw list", "time", None, "ms"),
    ("BM_DragEventOnBusyField", "A drag event drawing a line on the busy field", "time", None, "ms"),
    ("BM_LabelSameText", "A label given the text it shows (countdowns, every frame)", "time", None, "ms"),
    ("BM_PlayAreaBuild_Largest/manual_time", "Building Play_area, largest level", "time", 5.0, "ms"),
    ("BM_PlayAreaBuild_EveryLevel/iterations:595/manual_time", "Building Play_area, every level (mean)", "time", 5.0, "ms"),
    ("BM_PlayAreaBuild_EveryLevel/iterations:595/manual_time", "Building Play_area, every level (slowest)", "worst_ms", 5.0, "ms"),
    ("BM_LevelFileParse", "Parsing the level file (first level of a process only)", "time", None, "ms"),
    ("BM_LaunchToFirstFrame/first:1/manual_time", "Launch to first frame drawn, first launch (in process)", "time", 150.0, "ms"),
    ("BM_LaunchToFirstFrame/first:0/manual_time", "Launch to first frame drawn, later launch (in process)", "time", 150.0, "ms"),
    ("BM_LaunchProcessToFirstFrame/iterations:20/manual_time", "Launch to first frame drawn, new process", "time", 150.0, "ms"),
    ("BM_BusyFrameSoftwareRenderer", "Busy frame through the SDL software renderer (1080 x 1920)", "time", None, "ms"),
    ("BM_OffscreenFrame", "SDL render benchmark: 500 sprites, 50 labels, software (640 x 1136)", "time", None, "ms"),
    ("BM_WindowFrame", "SDL render benchmark: the same in a window", "time", None, "ms"),
    ("BM_AutopilotSimulation/levels:119/iterations:1/manual_time", "Autopilot, 119 levels headless: game s per wall s", "speedup", 2000.0, "x"),
    ("BM_PeakMemory_PlaySession/iterations:1/manual_time", "Peak memory, a play session", "peak_MB", 100.0, "MB"),
    ("BM_PeakMemory_WholeGame/iterations:1/manual_time", "Peak memory, the whole game: every screen and background", "peak_MB", 100.0, "MB"),
    ("BM_PeakMemory_AllArt/iterations:1/manual_time", "Peak memory, every image, font and sound resident at once", "peak_MB", None, "MB"),
]

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    runs = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                runs.setdefault(b["run_name"], {"error": b.get("error_message", "error")})
                continue
            # With repetitions, the median stands for the figure; otherwise the one run.
            agg = b.get("aggregate_name")
            if agg and agg != "median":
                continue
            runs[b["run_name"]] = b
    return runs


def value(run, how):
    if how == "time":
        return run["real_time"] * TO_MS[run.get("time_unit", "ns")]
    return run.get(how)


def fmt_time(ms):
    if ms < 0.001:
        return "%.0f ns" % (ms * 1e6)
    if ms < 1:
        return "%.1f us" % (ms * 1e3)
    if ms < 1000:
        return "%.2f ms" % ms
    return "%.2f s" % (ms / 1e3)


def main(argv):
    runs = load(argv[1:])
    print("| Figure | Measured | Budget | Measured / 16.67 ms | Budget / 16.67 ms | Within |")
    print("|---|---|---|---|---|---|")
    failed = 0
    for name, label, how, budget, kind in FIGURES:
        run = runs.get(name)
        if run is None:
            continue
        if "error" in run:
            print("| %s | not measured: %s | %s | | | |" % (label, run["error"], budget or "-"))
            continue
        v = value(run, how)
        if v is None:
            continue
        if kind == "ms":
            measured, share = fmt_time(v), "%.2f %%" % (100 * v / FRAME_MS)
            limit = fmt_time(budget) if budget else "-"
            limit_share = "%.2f %%" % (100 * budget / FRAME_MS) if budget else "-"
            ok = budget is None or v <= budget
        elif kind == "x":
            measured, share = "%.0f x" % v, "-"
            limit, limit_share = (">= %.0f x" % budget, "-") if budget else ("-", "-")
            ok = budget is None or v >= budget
        else:
            measured, share = "%.1f MB" % v, "-"
            limit, limit_share = ("< %.0f MB" % budget, "-") if budget else ("-", "-")
            ok = budget is None or v < budget
        within = "-" if budget is None else ("yes" if ok else "**no**")
        failed += 0 if ok else 1
        print("| %s | %s | %s | %s | %s | %s |" % (label, measured, limit, share, limit_share, within))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
