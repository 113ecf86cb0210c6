#!/usr/bin/env python3
"""How the route paces, as the autopilot plays it: for each chapter of levels.toml, the planes on
the screen at once (the peak, and the mean over the level), the seconds in which some plane
showed its near-miss warning, and the time the level took.

    python3 tools/levels/route_curve.py [--build build] [--plist FILE] [--seeds 1,2,3,4,5,6]
                                        [--jobs 6] [--chart docs/route-curve.png] [--doc docs/levels.md]

Plays every level of FILE (default: the shipped assets/data/LevelInfo.plist) with
build/tools/autopilot/vantaro_autopilot on each seed, prints one line a chapter, and with --chart
draws the curve (through rsvg-convert) and with --doc rewrites the table between the markers
`<!-- route curve -->` and `<!-- /route curve -->` of that page. Exit status 1 when a level was
lost on two seeds or more, took the autopilot more than 100 s, or when the felt density does not
rise: each chapter's mean peak of planes at once and its near-miss seconds must both be higher
than the chapter before's, on the same seeds, and the last chapter must top every other by a
clear margin.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MOST_SECONDS = 100.0
# The last chapter is the route's peak: it tops the one before by at least this much planes at
# once and near-miss seconds.
FINALE_MARGIN = {"peak": 0.2, "near_miss": 0.4}
MARK_BEGIN, MARK_END = "<!-- route curve -->", "<!-- /route curve -->"


def chapters():
    with open(os.path.join(HERE, "levels.toml"), "rb") as f:
        data = tomllib.load(f)
    return data["chapter"]


def asset_root(build, plist, work):
    """The built asset root, or one beside it that plays `plist` instead of the shipped file."""
    built = os.path.join(build, "assets")
    shipped = os.path.join(built, "data", "LevelInfo.plist")
    if os.path.exists(shipped) and os.path.samefile(shipped, plist) or \
            open(shipped, "rb").read() == open(plist, "rb").read():
        return built
    root = os.path.join(work, "assets")
    os.makedirs(os.path.join(root, "data"))
    for part in os.listdir(built):
        if part != "data":
            os.symlink(os.path.join(built, part), os.path.join(root, part))
    os.symlink(os.path.abspath(plist), os.path.join(root, "data", "LevelInfo.plist"))
    return root


def play(pilot, assets, seed, levels):
    out = subprocess.run([pilot, "--assets", assets, "--seed", str(seed), "--json", "--levels", levels],
                         stdout=subprocess.PIPE, text=True, check=False)
    if out.returncode not in (0, 1):
        raise SystemExit("vantaro_autopilot --seed %d --levels %s failed (status %d)" % (seed, levels,
                                                                                        out.returncode))
    return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]


def measure(build, plist, seeds, jobs, level_count):
    pilot = os.path.join(build, "tools", "autopilot", "vantaro_autopilot")
    with tempfile.TemporaryDirectory() as work:
        assets = asset_root(build, plist, work)
        # Short runs of levels, spread over the jobs; each level plays the same whatever runs with it.
        runs = [(s, "%d-%d" % (a, min(a + 5, level_count))) for s in seeds for a in range(1, level_count + 1, 6)]
        results = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
            for (seed, _), rows in zip(runs, ex.map(lambda r: play(pilot, assets, *r), runs)):
                for j in rows:
                    results.setdefault(j["level"], {})[seed] = j
    return results


def mean(xs):
    xs = list(xs)
    return sum(xs) / len(xs) if xs else 0.0


def per_chapter(results, seeds):
    rows = []
    for ch in chapters():
        first, last = ch["levels"]
        runs = [results[lv][s] for lv in range(first, last + 1) for s in seeds if s in results.get(lv, {})]
        levels = range(first, last + 1)
        rows.append({
            "name": ch["name"],
            "levels": (first, last),
            "introduces": ch.get("introduces", ""),
            "breather": ch.get("breather", first),
            "peak": mean(r["peak_on_screen"] for r in runs),
            "on_screen": mean(r["mean_on_screen"] for r in runs),
            "near_miss": mean(r["near_miss_seconds"] for r in runs),
            "seconds": mean(r["seconds"] for r in runs),
            "longest": max((r["seconds"] for r in runs), default=0.0),
            "won": sum(r["won"] for r in runs),
            "runs": len(runs),
            "level_peaks": [mean(results[lv][s]["peak_on_screen"] for s in seeds) for lv in levels],
        })
    return rows


def density_problems(rows):
    """Each chapter feels busier than the one before on both figures; the last one clearly most."""
    out = []
    figures = (("peak", "planes at once"), ("near_miss", "near-miss seconds"))
    for a, b in zip(rows, rows[1:]):
        for key, what in figures:
            if b[key] <= a[key]:
                out.append("chapter %s feels no busier than %s (%.2f <= %.2f %s)"
                           % (b["name"], a["name"], b[key], a[key], what))
    if len(rows) > 1:
        last, rest = rows[-1], rows[:-1]
        for key, what in figures:
            top = max(r[key] for r in rest)
            if last[key] < top + FINALE_MARGIN[key]:
                out.append("the last chapter, %s, is no clear peak (%.2f against %.2f %s)"
                           % (last["name"], last[key], top, what))
    return out


def table(rows):
    head = ("| Chapter | Levels | Introduces (breather) | Planes at once, peak | on average | "
            "Near-miss s | Time s (longest) | Won |")
    out = [head, "|---|---|---|---:|---:|---:|---:|---:|"]
    for r in rows:
        out.append("| %s | %d-%d | %s (%d) | %.2f | %.2f | %.2f | %.0f (%.0f) | %d / %d |" % (
            r["name"], r["levels"][0], r["levels"][1], r["introduces"], r["breather"], r["peak"], r["on_screen"],
            r["near_miss"], r["seconds"], r["longest"], r["won"], r["runs"]))
    return out


def chart_svg(rows, title, legend=True):
    """Three panels, one point a chapter: planes at once, near-miss seconds, time."""
    W, H, pad = 960, 520, 56
    legend_h = 100
    # Fixed scales, so that two charts compare at a glance.
    panels = [("Planes on the screen at once (peak)", "peak", "#2f80ed", 7.0),
              ("Near-miss seconds a level", "near_miss", "#eb5757", 6.0),
              ("Seconds a level (autopilot)", "seconds", "#27ae60", 130.0)]
    pw = (W - pad) / len(panels)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H),
             '<rect width="%d" height="%d" fill="#ffffff"/>' % (W, H),
             '<text x="%d" y="26" font-family="sans-serif" font-size="20" fill="#333">%s</text>' % (pad, title)]
    for i, (name, key, colour, most) in enumerate(panels):
        x0 = pad + i * pw
        top, bottom = 70, H - legend_h - 50
        hi = max([most] + [r[key] * 1.05 for r in rows])
        parts.append('<text x="%.0f" y="56" font-family="sans-serif" font-size="14" fill="#555">%s</text>'
                     % (x0, name))
        parts.append('<line x1="%.0f" y1="%d" x2="%.0f" y2="%d" stroke="#999"/>' % (x0, bottom, x0 + pw - 30, bottom))
        parts.append('<line x1="%.0f" y1="%d" x2="%.0f" y2="%d" stroke="#999"/>' % (x0, top, x0, bottom))
        for k in range(5):
            v = hi * k / 4
            y = bottom - (bottom - top) * k / 4
            parts.append('<text x="%.0f" y="%.0f" font-family="sans-serif" font-size="10" fill="#888" '
                         'text-anchor="end">%s</text>' % (x0 - 4, y + 3, ("%.0f" % v) if hi > 8 else ("%.1f" % v)))
            parts.append('<line x1="%.0f" y1="%.0f" x2="%.0f" y2="%.0f" stroke="#eee"/>' % (x0, y, x0 + pw - 30, y))
        if key == "seconds":
            y = bottom - (bottom - top) * MOST_SECONDS / hi
            parts.append('<line x1="%.0f" y1="%.0f" x2="%.0f" y2="%.0f" stroke="#eb5757" stroke-dasharray="5 4"/>'
                         % (x0, y, x0 + pw - 30, y))
            parts.append('<text x="%.0f" y="%.0f" font-family="sans-serif" font-size="10" fill="#eb5757">100 s</text>'
                         % (x0 + 4, y - 4))
        step = (pw - 50) / max(1, len(rows) - 1)
        pts = []
        for k, r in enumerate(rows):
            x = x0 + 10 + k * step
            y = bottom - (bottom - top) * r[key] / hi
            pts.append((x, y))
            parts.append('<text x="%.0f" y="%d" font-family="sans-serif" font-size="10" fill="#666" '
                         'text-anchor="middle">%d</text>' % (x, bottom + 14, k + 1))
        parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="3"/>'
                     % (" ".join("%.1f,%.1f" % p for p in pts), colour))
        for x, y in pts:
            parts.append('<circle cx="%.1f" cy="%.1f" r="5" fill="%s" stroke="#fff" stroke-width="2"/>' % (x, y, colour))
        parts.append('<text x="%.0f" y="%d" font-family="sans-serif" font-size="11" fill="#666">chapter</text>'
                     % (x0 + (pw - 30) / 2 - 20, bottom + 28))
    # the chapters and what each brings in, in its breather level, under the chart
    for k, r in enumerate(rows):
        line = "%d  %s (%d-%d)" % (k + 1, r["name"], r["levels"][0], r["levels"][1])
        if legend:
            line += ": %s, level %d" % (r["introduces"] or "-", r["breather"])
        x, y = pad - 40 + (k // 5) * (W / 2), H - legend_h + 8 + (k % 5) * 17
        parts.append('<text x="%.0f" y="%.0f" font-family="sans-serif" font-size="12" fill="#444">%s</text>'
                     % (x, y, line.replace("&", "&amp;").replace("'", "&#39;")))
    parts.append("</svg>")
    return "\n".join(parts)


def write_chart(rows, path, title, legend):
    svg = path[:-4] + ".svg" if path.endswith(".png") else path + ".svg"
    with open(svg, "w") as f:
        f.write(chart_svg(rows, title, legend))
    subprocess.run(["rsvg-convert", "--format", "png", "--output", path, svg], check=True)
    os.remove(svg)


def write_doc(rows, path, seeds):
    with open(path) as f:
        text = f.read()
    if MARK_BEGIN not in text or MARK_END not in text:
        raise SystemExit("%s has no %s ... %s markers" % (path, MARK_BEGIN, MARK_END))
    block = [MARK_BEGIN, "", "Measured by `python3 tools/levels/route_curve.py` with the autopilot on seeds %s:"
             % ", ".join(map(str, seeds)), ""] + table(rows) + ["", MARK_END]
    a, b = text.index(MARK_BEGIN), text.index(MARK_END) + len(MARK_END)
    with open(path, "w") as f:
        f.write(text[:a] + "\n".join(block) + text[b:])


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--plist", default=os.path.join(ROOT, "assets", "data", "LevelInfo.plist"))
    ap.add_argument("--seeds", default="1,2,3,4,5,6")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--chart")
    ap.add_argument("--doc")
    ap.add_argument("--title", default="The route, chapter by chapter, and what each brings in (its breather)")
    ap.add_argument("--no-breathers", action="store_true", help="the chart names no breathers (an older file)")
    args = ap.parse_args(argv)
    seeds = [int(s) for s in args.seeds.split(",")]
    level_count = max(ch["levels"][1] for ch in chapters())
    results = measure(os.path.abspath(args.build), args.plist, seeds, args.jobs, level_count)
    rows = per_chapter(results, seeds)
    print("\n".join(table(rows)))
    problems = []
    for lv in sorted(results):
        lost = [s for s, r in results[lv].items() if not r["won"]]
        # One lost seed is the autopilot's miss; two are the level's fault (as in docs/autopilot.md).
        if len(lost) >= 2 or len(lost) == len(results[lv]):
            problems.append("level %d: not won on seeds %s" % (lv, ", ".join(map(str, sorted(lost)))))
        for s, r in sorted(results[lv].items()):
            if r["seconds"] > MOST_SECONDS:
                problems.append("level %d, seed %d: %.1f s, more than %.0f s" % (lv, s, r["seconds"], MOST_SECONDS))
    problems += density_problems(rows)
    if args.chart:
        write_chart(rows, args.chart, args.title, not args.no_breathers)
    if args.doc:
        write_doc(rows, args.doc, seeds)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
