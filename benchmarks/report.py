#!/usr/bin/env python3
"""Turns the benchmark runs' JSON into the table of docs/perf.md: each figure measured, its budget,
the reference it is judged against (measured in the same run) where one is named, and whether it
is within. Exit status 1 when a budgeted figure misses, or could not be measured.

    report.py vantaro_bench.json [render_bench.json]

Worst frames are maxima and 99.9th percentiles, never means.
"""
import json
import sys

# Each row: label, (run, counter) of the figure, unit, budget, reference.
# A budget is ("<=", number), ("<=ref", factor) for a figure judged against its reference, or None.
# A reference is (run, counter, label) or None; "time" reads the run's own time.
REPLAY = "BM_RealPlayReplay/atlas:1/iterations:1/manual_time"
REPLAY_LOOSE = "BM_RealPlayReplay/atlas:0/iterations:1/manual_time"
BUSY = "BM_WorstPlayFrame/manual_time"
WINDOW = "BM_WindowFirstPicture/iterations:1/manual_time"
PACING = "BM_WindowPacing/iterations:1/manual_time"
SOFT = "BM_BusyFrameSoftwareRenderer/min_time:1.000/manual_time"
ART = ("atlases", "one_file_an_image", "before_atlases")
SESSION, SESSION_LOOSE, SESSION_BEFORE = ("BM_PeakMemory_PlaySession/%s/iterations:1/manual_time" % a for a in ART)
WHOLE, WHOLE_LOOSE, WHOLE_BEFORE = ("BM_PeakMemory_WholeGame/%s/iterations:1/manual_time" % a for a in ART)
FRAME = 1000.0 / 60

ROWS = [
    ("Real play, level 119 replayed: frame CPU p99.9", (REPLAY, "p999_us"), "us", ("<=", 250), None),
    ("Real play, level 119 replayed: frame CPU max (result popup included)", (REPLAY, "max_us"), "us", ("<=", 2000), None),
    ("  p50 / p99 of the same frames", (REPLAY, "p50_us"), "us", None, (REPLAY, "p99_us", "p99")),
    ("  of them the level's first frame", (REPLAY, "first_frame_us"), "us", None, None),
    ("  the slowest frame of the fade before it (the level's art made ahead)", (REPLAY, "opening_max_us"), "us",
     ("<=", 16000), None),
    ("Busiest field frame of the replay: draw calls", (REPLAY, "draw_calls"), "n", ("<=", 16),
     (REPLAY_LOOSE, "draw_calls", "one file an image")),
    ("  quads in that frame", (REPLAY, "quads"), "n", None, None),
    ("  a frame with the result popup over the field: draw calls", (REPLAY, "popup_draw_calls"), "n", None,
     (REPLAY_LOOSE, "popup_draw_calls", "one file an image")),
    ("  a counter label given a number it has not shown, rim and all", ("BM_LabelNewNumber", "time"), "ms", None, None),
    ("    of it the rim", ("BM_LabelNewNumber", "rim_us"), "us", None, None),
    ("Synthetic busy field (30 planes, 1,560 dots): frame p99.9", (BUSY, "p999_us"), "us", None, None),
    ("  its max", (BUSY, "max_us"), "us", None, None),
    ("  its draw calls", (BUSY, "batches"), "n", ("<=", 16), None),
    ("Window: first picture, from the process's start", (WINDOW, "game_ms"), "ms", ("<=ref", 1.3),
     (WINDOW, "bare_ms", "bare SDL window")),
    ("Window: interval between presents, p99 (Xvfb)", (PACING, "p99_ms"), "ms", ("<=", 17.5),
     (None, FRAME, "60 Hz frame")),
    ("  p50 / max of the same intervals", (PACING, "p50_ms"), "ms", None, (PACING, "max_ms", "max")),
    ("Software renderer: busy frame at 1080 x 1920", (SOFT, "median_ms"), "ms", ("<=ref", 1.5),
     (SOFT, "bare_ms", "bare SDL, same quads")),
    ("Building Play_area, largest level", ("BM_PlayAreaBuild_Largest/manual_time", "time"), "ms", ("<=", 5), None),
    ("Building Play_area, slowest of every level",
     ("BM_PlayAreaBuild_EveryLevel/iterations:595/manual_time", "worst_ms"), "ms", ("<=", 5), None),
    ("Launch to first frame, in process, first launch", ("BM_LaunchToFirstFrame/first:1/manual_time", "time"), "ms",
     ("<=", 150), None),
    ("Launch to first frame, new process (offscreen)",
     ("BM_LaunchProcessToFirstFrame/iterations:20/manual_time", "time"), "ms", ("<=", 150), None),
    ("Autopilot, 119 levels headless: game s per wall s",
     ("BM_AutopilotSimulation/levels:119/iterations:1/manual_time", "speedup"), "x", (">=", 2000), None),
    ("Peak memory, a play session", (SESSION, "peak_MB"), "MB", ("<=", 100), None),
    ("  against the game before atlases", (SESSION, "peak_MB"), "MB", ("<=ref", 1.0),
     (SESSION_BEFORE, "peak_MB", "before atlases")),
    ("  against this build with one file an image", (SESSION, "peak_MB"), "MB", None,
     (SESSION_LOOSE, "peak_MB", "one file an image")),
    ("Peak memory, the whole game: every screen and background", (WHOLE, "peak_MB"), "MB", ("<=", 100), None),
    ("  against the game before atlases", (WHOLE, "peak_MB"), "MB", ("<=ref", 1.0),
     (WHOLE_BEFORE, "peak_MB", "before atlases")),
    ("  against this build with one file an image", (WHOLE, "peak_MB"), "MB", None,
     (WHOLE_LOOSE, "peak_MB", "one file an image")),
    ("  the floor under a child's figure (a child that does nothing)",
     ("BM_PeakMemory_Floor/iterations:1/manual_time", "peak_MB"), "MB", None, None),
    ("Peak memory, every image, font and sound at once", ("BM_PeakMemory_AllArt/iterations:1/manual_time", "peak_MB"),
     "MB", None, None),
    ("SDL render benchmark: 500 sprites, 50 labels, software (640 x 1136)", ("BM_OffscreenFrame", "time"), "ms", None, None),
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
            agg = b.get("aggregate_name")
            if agg and agg != "median":
                continue
            runs[b["run_name"]] = b
    return runs


def read(runs, run, counter):
    if run is None:
        return counter, None  # a constant
    r = runs.get(run)
    if r is None:
        return None, "not run"
    if "error" in r:
        return None, r["error"]
    if counter == "time":
        return r["real_time"] * TO_MS[r.get("time_unit", "ns")], None
    v = r.get(counter)
    return (v, None) if v is not None else (None, "no %s" % counter)


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "us":
        return "%.0f us" % v if v >= 100 else "%.1f us" % v
    if unit == "ms":
        return "%.2f ms" % v
    if unit == "MB":
        return "%.1f MB" % v
    if unit == "x":
        return "%.0f x" % v
    return "%d" % round(v)


def main(argv):
    runs = load(argv[1:])
    print("| Figure | Measured | Budget | Reference | Within |")
    print("|---|---|---|---|---|")
    missed = 0
    for label, (run, counter), unit, budget, ref in ROWS:
        v, why = read(runs, run, counter)
        refv, refwhy = (read(runs, ref[0], ref[1]) if ref else (None, None))
        ref_text = "-" if not ref else ("%s (%s)" % (fmt(refv, unit), ref[2]) if refv is not None else "not measured: %s" % refwhy)
        if budget is None:
            btext, ok = "-", None
        elif budget[0] == "<=ref":
            btext = "<= %.1f x reference" % budget[1] if budget[1] != 1 else "<= reference"
            ok = None if v is None or refv is None else v <= refv * budget[1] + 1e-9
        elif budget[0] == ">=":
            btext = ">= %s" % fmt(budget[1], unit)
            ok = None if v is None else v >= budget[1]
        else:
            btext = "<= %s" % fmt(budget[1], unit)
            ok = None if v is None else v <= budget[1]
        if v is None and run in runs or v is None and budget is not None:
            measured = "not measured: %s" % why
        else:
            measured = fmt(v, unit)
        if budget is not None and budget[0] == "<=ref" and refv:
            measured += " (%.2f x)" % (v / refv) if v is not None else ""
        within = "-" if budget is None else ("yes" if ok else "**no**")
        if budget is not None and not ok:
            missed += 1
        print("| %s | %s | %s | %s | %s |" % (label, measured, btext, ref_text, within))
    print()
    print("%d budgeted figure%s missed." % (missed, "" if missed == 1 else "s") if missed else "Every budgeted figure is within.")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
