#!/usr/bin/env python3
"""Reads Lighthouse's JSON reports <dir>/<page>-<n>.json and prints, for each page, the median of
each figure over its runs (a Markdown table), and any best-practices audit that did not pass.

    summary.py <dir>
"""

import glob
import json
import os
import statistics
import sys

FIGURES = [  # (column, audit or category, scale, format)
    ("performance", "cat:performance", 100, "%.0f"),
    ("best practices", "cat:best-practices", 100, "%.0f"),
    ("first contentful paint", "first-contentful-paint", 1e-3, "%.2f s"),
    ("largest contentful paint", "largest-contentful-paint", 1e-3, "%.2f s"),
    ("total blocking time", "total-blocking-time", 1, "%.0f ms"),
    ("speed index", "speed-index", 1e-3, "%.2f s"),
    ("layout shift", "cumulative-layout-shift", 1, "%.3f"),
    ("bytes", "total-byte-weight", 1e-6, "%.2f MB"),
]


def value(report, key):
    if key.startswith("cat:"):
        return report["categories"][key[4:]]["score"]
    return report["audits"][key]["numericValue"]


def main():
    folder = sys.argv[1]
    pages = {}
    for path in sorted(glob.glob(os.path.join(folder, "*-*.json"))):
        page = os.path.basename(path).rsplit("-", 1)[0]
        with open(path, encoding="utf-8") as f:
            pages.setdefault(page, []).append(json.load(f))
    print("| page | runs | " + " | ".join(c for c, *_ in FIGURES) + " |")
    print("|---|---|" + "---|" * len(FIGURES))
    for page, reports in pages.items():
        cells = []
        for _, key, scale, fmt in FIGURES:
            values = [value(r, key) for r in reports]
            if any(v is None for v in values):
                cells.append("-")
                continue
            median = statistics.median(values) * scale
            cells.append(fmt % median + " (%s)" % ", ".join((fmt % (v * scale)).split(" ")[0] for v in values))
        print("| %s | %d | %s |" % (page, len(reports), " | ".join(cells)))
    for page, reports in pages.items():
        failed = set()
        for r in reports:
            for ref in r["categories"]["best-practices"]["auditRefs"]:
                a = r["audits"][ref["id"]]
                if ref.get("weight", 0) > 0 and a.get("score") is not None and a["score"] < 1:
                    failed.add("%s (%s)" % (ref["id"], a.get("title", "")))
        if failed:
            print("\n%s: best practices not passed: %s" % (page, "; ".join(sorted(failed))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
