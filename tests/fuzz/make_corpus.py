#!/usr/bin/env python3
"""Writes the seed corpora under corpus/<target>/ from the repo's own files and a few hand-made
inputs. Run from anywhere: python3 tests/fuzz/make_corpus.py. Fuzzing adds its finds beside them
(tools/fuzz.sh --merge keeps the corpus small)."""
import glob
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def write(target, name, data):
    path = os.path.join(HERE, "corpus", target, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def plist():
    for p in sorted(glob.glob(os.path.join(ROOT, "tests/fixtures/plist/*.plist"))):
        write("plist", "fixture_" + os.path.basename(p), open(p, "rb").read())
    for p in sorted(glob.glob(os.path.join(ROOT, "assets/particles/*.plist"))):
        write("plist", "particle_" + os.path.basename(p), open(p, "rb").read())
    for p in ("assets/aliases.plist", "assets/data/platform.plist"):
        full = os.path.join(ROOT, p)
        if os.path.exists(full):
            write("plist", os.path.basename(p), open(full, "rb").read())
    # The first two levels of the shipped file: its shape without its size.
    text = open(os.path.join(ROOT, "assets/data/LevelInfo.plist"), encoding="utf-8").read()
    third = text.find("<key>Level_info_3</key>")
    if third > 0:
        write("plist", "levels_1_2.plist", text[:third].rstrip() + "\n</dict>\n</plist>\n")
    write("plist", "hex_and_odd_numbers.plist",
          "<plist><dict><key>a</key><integer>0x7fffffffffffffff</integer><key>b</key><integer>-0x10</integer>"
          "<key>c</key><real>1e999</real><key>d</key><real>nan</real><key>e</key><string>  12abc</string>"
          "<key>f</key><date>2024-01-01T00:00:00Z</date><key>g</key><data>AAEC</data>"
          "<key>h</key><string><![CDATA[x<y]]></string><key>i</key><true/><key>j</key><false/></dict></plist>")
    write("plist", "deep.plist", "<plist>" + "<array>" * 70 + "</array>" * 70 + "</plist>")


def prefs():
    values = {
        "Coin_Total": {"t": "int", "v": 40}, "Level_Number": {"t": "int", "v": 12},
        "isMusicOn": {"t": "bool", "v": True}, "Diff_Level": {"t": "float", "v": 0.25},
        "nextSpinTime": {"t": "string", "v": "1798000360"},
        "bannerAdSequence_1": {"t": "string", "v": "APPLOVIN"},
    }
    doc = {"format": "vantaro-prefs", "version": 1, "values": values}
    write("prefs", "game.json", json.dumps(doc, indent=1))
    write("prefs", "empty_store.json", '{"format": "vantaro-prefs", "version": 1, "values": {}}')
    write("prefs", "special_floats.json", json.dumps({"format": "vantaro-prefs", "version": 1, "values": {
        "a": {"t": "float", "v": "nan"}, "b": {"t": "float", "v": "-inf"}, "c": {"t": "float", "v": 3.4e38},
        "d": {"t": "float", "v": -0.0}, "e": {"t": "float", "v": 1e-45}}}))
    write("prefs", "broken_entries.json", json.dumps({"format": "vantaro-prefs", "version": 1, "values": {
        "ok": {"t": "int", "v": 1}, "big": {"t": "int", "v": 2 ** 40}, "neg": {"t": "int", "v": -2 ** 31},
        "nobool": {"t": "bool", "v": 1}, "notype": {"v": 1}, "odd": {"t": "list", "v": []},
        "str": {"t": "string", "v": 5}, "plain": 3}}))
    write("prefs", "text_numbers.json", json.dumps({"format": "vantaro-prefs", "version": 1, "values": {
        "n": {"t": "string", "v": "  12abc"}, "f": {"t": "string", "v": "2.5e3"}, "y": {"t": "string", "v": "yes"},
        "big": {"t": "string", "v": "99999999999999999999"}, "u": {"t": "string", "v": "\u00e9\u2603"}}},
        ensure_ascii=False))
    write("prefs", "truncated.json", json.dumps(doc)[:70])
    write("prefs", "bad_utf8.json", b'{"format": "vantaro-prefs", "version": 1, "values": {"s": {"t": "string", "v": "\xff\xfe"}}}')
    write("prefs", "other_version.json", '{"format": "vantaro-prefs", "version": 2, "values": {}}')


GOOD = {"status": 1, "message": "ok", "ads": {
    "id": "7", "game_name": "Vantaro", "package_name": "com.lumetra.vantaro", "adTimer": "60",
    "intertialAdSequence": [{"ad_name": "ADMOB", "ad_id": "a"}, {"ad_name": "STARTAPP", "ad_id": "b"}],
    "bannerAdSequence": [{"ad_name": "ADMOB", "ad_id": "c"}],
    "rewardedAdSequence": [{"ad_name": "APPLOVIN"}, {"ad_id": "x"}, {"ad_name": "UNITY"}]}}


def adconfig():
    ok200 = b"\x00\x00"
    write("adconfig", "good", ok200 + json.dumps(GOOD).encode())
    write("adconfig", "status_500", b"\x00\xf8" + json.dumps(GOOD).encode())
    write("adconfig", "no_answer", b"\x01\x00")
    write("adconfig", "truncated", b"\x02\x00" + json.dumps(GOOD).encode()[:90])
    write("adconfig", "empty_lists", ok200 + b'{"ads": {"adTimer": "40", "bannerAdSequence": [], "rewardedAdSequence": []}}')
    write("adconfig", "wrong_shapes", ok200 + json.dumps({"status": "x", "message": 5, "ads": {
        "adTimer": 60, "intertialAdSequence": {"ad_name": "ADMOB"}, "bannerAdSequence": ["ADMOB", 3, None],
        "rewardedAdSequence": [{"ad_name": 7}, [], {"ad_name": "UNITY"}]}}).encode())
    write("adconfig", "odd_numbers", ok200 + b'{"status": 1e300, "ads": {"adTimer": "-99999999999"}}')
    write("adconfig", "long_order", ok200 + json.dumps({"ads": {"bannerAdSequence": [{"ad_name": "ADMOB"}] * 40}}).encode())
    write("adconfig", "not_json", ok200 + b"<html><body>502 Bad Gateway</body></html>")
    write("adconfig", "array", ok200 + b"[1, 2, 3]")


def script():
    lines = set()
    for p in glob.glob(os.path.join(ROOT, "tests/scenarios/**/*.vts"), recursive=True):
        for line in open(p, encoding="utf-8"):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                lines.add(line)
    # A spread of commands, not thousands of near-copies.
    by_command = {}
    for line in sorted(lines):
        by_command.setdefault(line.split()[0], []).append(line)
    n = 0
    for command, group in sorted(by_command.items()):
        for line in group[:3]:
            write("script", "scenario_%03d" % n, line)
            n += 1
    for i, line in enumerate([
        'find text="AIRPORT  1"', 'expect nodes[0].text == "say \\"hi\\" \\\\ there"', 'echo "unterminated',
        '   # indented comment', 'tap\t100\t200', 'find name=a"b c"d tag=3', 'expect # >= 0', '""',
    ]):
        write("script", "handmade_%02d" % i, line)


if __name__ == "__main__":
    plist()
    prefs()
    adconfig()
    script()
