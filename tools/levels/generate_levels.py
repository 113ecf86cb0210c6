#!/usr/bin/env python3
"""Writes LevelInfo.plist from tools/levels/levels.toml.

    python3 tools/levels/generate_levels.py               # rewrite assets/data/LevelInfo.plist
    python3 tools/levels/generate_levels.py --out FILE    # write elsewhere (the up-to-date test)
    python3 tools/levels/generate_levels.py --summary     # also list each level's make-up

The same source always gives a byte-identical file.
"""
import argparse
import concurrent.futures
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levelgen import layout, plist_out, rules  # noqa: E402
from levelgen.source import Source, SourceError  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))


def _build(plan):
    level = layout.build(plan)
    return level, rules.level_problems(level)


def build_levels(source, jobs):
    """Every level draws from its own random stream, so building them in parallel gives
    the same file as building them one by one."""
    plans = [source.plan(n) for n in range(1, source.level_count + 1)]
    if jobs > 1:
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            built = list(pool.map(_build, plans, chunksize=1))
    else:
        built = [_build(s) for s in plans]
    levels = [lv for lv, _ in built]
    problems = ["level %d: %s" % (lv.number, p) for lv, ps in built for p in ps]
    return levels, problems


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", default=os.path.join(HERE, "levels.toml"))
    ap.add_argument("--out", default=os.path.join(REPO, "assets", "data", "LevelInfo.plist"))
    ap.add_argument("--summary", action="store_true", help="print one line per level")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="levels built at once")
    ap.add_argument("--curve", metavar="BUILD_DIR",
                    help="then print the route's curve per chapter, the autopilot of BUILD_DIR playing the file")
    args = ap.parse_args(argv)
    try:
        source = Source.load(args.source)
        levels, problems = build_levels(source, args.jobs)
    except (SourceError, layout.LayoutError) as e:
        print("generate_levels: %s" % e, file=sys.stderr)
        return 1
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        print("generate_levels: %d problem(s); nothing written" % len(problems), file=sys.stderr)
        return 1
    data = plist_out.dumps(levels)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.out)
    if args.summary:
        for lv in levels:
            print(rules.describe(lv))
    if args.curve:
        import route_curve
        return route_curve.main(["--build", args.curve, "--plist", args.out])
    return 0


if __name__ == "__main__":
    sys.exit(main())
