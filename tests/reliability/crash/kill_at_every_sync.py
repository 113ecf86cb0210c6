#!/usr/bin/env python3
"""Kills the game at every file sync of a scripted run and checks what each relaunch finds.

The run, from a fresh data folder: the first launch seeds the store, the ad configuration comes
from a loopback server, 100 coins are given (`set`), level 1 is won (touches recorded by the
autopilot at the start of the test), the daily wheel pays a prize and starts its countdown, an
advert in the coin shop pays 5 coins, and the shop sells plane 2 for 50.

A first run with the sync-counting shim preloaded learns how many syncs the run makes and the
store's content after every frame. Then, for each sync N, the run starts again on a fresh folder
and is killed with SIGKILL just before sync N. Each time:
  - the store file parses (nothing set aside as corrupt);
  - it equals the store after some frame of the first run: no event is there in part, since every
    event commits within one frame, and coins add up (100 + earned - spent);
  - it holds at least what the store held after the frame before the last one the killed run
    printed: the driver waits for the disk before each frame, so that much was durable;
  - a relaunch on that folder starts, keeps every stored key, and completes a store that a kill
    during the first launch left without one.

usage: kill_at_every_sync.py --game VANTARO --autopilot AUTOPILOT --shim LIB --assets DIR --work DIR
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

ARGS = ["--seed", "1", "--epoch-ms", "1798000000000", "--screen", "640x1136"]
SERVER_ADS = {
    "adTimer": "12",
    "intertialAdSequence": [{"ad_id": "1", "ad_name": "APPLOVIN"}, {"ad_id": "2", "ad_name": "UNITY"}],
    "bannerAdSequence": [{"ad_id": "3", "ad_name": "ADMOB"}],
    "rewardedAdSequence": [{"ad_id": "4", "ad_name": "APPLOVIN"}, {"ad_id": "5", "ad_name": "UNITY"}],
}
# Keys every launch writes again whatever was stored.
REWRITTEN_AT_LAUNCH = {"AdScaleRatio", "Level_Change_Level_Number"}
FIRST_LAUNCH_KEYS = (["isGameLaunchFirstTime", "isMusicOn", "isSoundOn", "isReviewCancle", "Level_Number",
                      "Total_Score", "Coin_Total", "Level_Change", "Level_Change_Level_Number", "Diff_Level",
                      "avalableNoOfChanceToViewVideoForSpin", "isSpinEnable"]
                     + ["Plane_%d" % g for g in (1, 2, 3)] + ["Plane_Shop_%d" % i for i in range(1, 19)])


class AdServer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        body = json.dumps({"status": 1, "message": "ok", "ads": SERVER_ADS}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def frames(n):
    """n frames, the store's content and commit count printed after each."""
    return ["frames 1", "prefs"] * n


def build_script(recorded):
    """The whole run; every `frames N` of the recorded level becomes N single frames."""
    # The store as the launch left it, then the gift, before the first frame: the level's
    # touches were recorded from a launch, and one more frame would change what they meet.
    lines = ["prefs", "set Coin_Total 100"]
    for line in recorded:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "frames":
            lines += frames(int(words[1]))
        elif words[0] in ("expect",) or words[0] in ("dump", "find", "state", "prefs", "log", "calls"):
            continue  # checks of the recording, not part of the run
        else:
            lines.append(line)
    lines += frames(240)  # the result popup; the level's result is stored as it opens
    # The daily wheel from the main screen: spin, the prize and the countdown.
    lines += ["goto Main_Scrren"] + frames(180) + ["tap 550 90"] + frames(1) + ["tap 311 136"] + frames(600)
    # An advert in the coin shop, reached from the plane shop.
    lines += ["goto Shop_Screen"] + frames(160) + ["tap 534 1084"] + frames(80)
    lines += ["tap 320 800"] + frames(60) + ["tap 210 380"] + frames(420)
    # Back in the plane shop: plane 2 for 50 coins.
    lines += ["back"] + frames(120) + ["tap 311 942"] + frames(30)
    lines += ["quit"]
    return "\n".join(lines) + "\n"


def parse_output(text):
    """The store after each complete frame the run printed: a list of {key: value}."""
    states = []
    for line in text.splitlines():
        try:
            doc = json.loads(line)
        except ValueError:
            break  # a line cut by the kill
        if isinstance(doc, dict) and not ({"log", "echo", "store"} & doc.keys()):
            states.append({k: v["value"] for k, v in doc.items()})
    return states


def run_game(game, data, script_path, assets, url, env_extra, timeout=120):
    env = dict(os.environ)
    env.update(env_extra)
    cmd = [game, "--headless", "--data-dir", data, "--assets", assets, "--ad-config-url", url] + ARGS + [
        "--script", script_path]
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=timeout)


def read_store(data):
    path = os.path.join(data, "preferences.json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    return {k: v["v"] for k, v in doc["values"].items()}


def same(a, b):
    if a.keys() != b.keys():
        return False
    for k in a:
        x, y = a[k], b[k]
        if isinstance(x, float) or isinstance(y, float):
            if abs(float(x) - float(y)) > 1e-4:
                return False
        elif x != y:
            return False
    return True


def differing(a, b):
    return {k: (a.get(k), b.get(k)) for k in set(a) | set(b) if not same({k: a.get(k)}, {k: b.get(k)})}


def coins_expected(store, baseline_facts):
    """100 given, the level's coins, the prize, 5 for the advert, less 50 for the plane."""
    if store.get("Plane_Shop_2") is True:
        spent = 50
    else:
        spent = 0
    earned = 0
    if store.get("Level_Number", 1) == 2:
        earned += baseline_facts["level_coins"]
    if store.get("isSpinEnable") is False:
        earned += baseline_facts["prize"]
    if "isRecievedVideoAd" in store:
        earned += 5
    return earned - spent


def main():
    ap = argparse.ArgumentParser()
    for name in ("game", "autopilot", "shim", "assets", "work"):
        ap.add_argument("--" + name, required=True)
    a = ap.parse_args()
    started = time.monotonic()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)

    # The level's touches, from the autopilot's own launch with the same seed and clock.
    recorded_path = os.path.join(a.work, "level1.vts")
    rec = subprocess.run([a.autopilot, "--assets", a.assets, "--levels", "1", "--seed", "1", "--epoch-ms",
                          "1798000000000", "--record", recorded_path], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=120)
    if rec.returncode != 0:
        fail("the autopilot did not win level 1:\n" + rec.stdout.decode() + rec.stderr.decode())
    with open(recorded_path) as f:
        script = build_script(f.read().splitlines())
    script_path = os.path.join(a.work, "run.vts")
    with open(script_path, "w") as f:
        f.write(script)
    relaunch_path = os.path.join(a.work, "relaunch.vts")
    with open(relaunch_path, "w") as f:
        f.write("frames 1\nprefs\nstore\nquit\n")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AdServer)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d" % server.server_address[1]
    shim = {"LD_PRELOAD": a.shim}

    # The whole run, counted.
    data = os.path.join(a.work, "baseline")
    count_file = os.path.join(a.work, "baseline.syncs")
    base = run_game(a.game, data, script_path, a.assets, url, dict(shim, VANTARO_SYNC_COUNT_FILE=count_file))
    if base.returncode != 0:
        fail("the uninterrupted run failed (%d):\n%s" % (base.returncode, base.stderr.decode()[-3000:]))
    states = parse_output(base.stdout.decode())
    with open(count_file) as f:
        total_syncs = int(f.read())
    final = read_store(data)
    if not same(final, states[-1]):
        fail("the uninterrupted run's file differs from its last state")

    # The run did what it is meant to: every event is in its final store.
    checks = {
        "ad configuration from the server": final.get("AD_SHOW_COUNTER") == 12,
        "level 1 won": final.get("Level_Number") == 2 and final.get("Total_Score", 0) > 0,
        "the wheel paid and started its countdown": final.get("isSpinEnable") is False
        and final.get("nextSpinTime", "0") not in ("", "0"),
        "the advert paid": final.get("isRecievedVideoAd") == 0,
        "plane 2 bought and chosen": final.get("Plane_Shop_2") is True and final.get("Plane_1") == 2,
    }
    for what, ok in checks.items():
        if not ok:
            fail("the uninterrupted run did not get this far: " + what + "\n" + json.dumps(final))
    after_level = next(s for s in states if s.get("Level_Number") == 2)
    before_spin = [s for s in states if s.get("isSpinEnable") is True][-1]
    after_spin = next(s for s in states if s.get("isSpinEnable") is False)
    facts = {"level_coins": after_level["Coin_Total"] - 100, "prize": after_spin["Coin_Total"] - before_spin["Coin_Total"]}
    if final["Coin_Total"] != 100 + coins_expected(final, facts):
        fail("coins do not add up in the uninterrupted run: %s" % json.dumps(facts))
    print("uninterrupted run: %d syncs, %d frames, %.1f s so far" % (total_syncs, len(states), time.monotonic() - started))

    failures = []
    # A run whose writer joined fewer commits than the first run's makes a sync or two more.
    for n in range(1, total_syncs + 3):
        data = os.path.join(a.work, "kill-%d" % n)
        counted = os.path.join(a.work, "kill.syncs")
        killed = run_game(a.game, data, script_path, a.assets, url,
                          dict(shim, VANTARO_SYNC_KILL_AT=str(n), VANTARO_SYNC_COUNT_FILE=counted))
        where = "killed at sync %d of %d" % (n, total_syncs)
        if killed.returncode != -9:
            # The writer may join two commits of one moment into one write, so a run can sync
            # a little less often than the first one did; it must still end well.
            with open(counted) as f:
                made = int(f.read())
            if killed.returncode != 0 or made >= n:
                failures.append("%s: the run was not killed (status %d, %d syncs)" % (where, killed.returncode, made))
            continue
        seen = parse_output(killed.stdout.decode())
        corrupt = [f for f in os.listdir(data) if ".corrupt-" in f] if os.path.isdir(data) else []
        if corrupt:
            failures.append("%s: the store was set aside as corrupt: %s" % (where, corrupt))
            continue
        try:
            stored = read_store(data)
        except (ValueError, KeyError) as e:
            failures.append("%s: the store file does not read: %s" % (where, e))
            continue
        stored = stored or {}
        # The durable floor: the frame before the last frame the killed run printed.
        floor = len(seen) - 2
        match = [i for i, s in enumerate(states) if same(stored, s)]
        if not stored:
            match = [-1] if floor < 0 else []
        if not match:
            near = min(range(len(states)), key=lambda i: len(differing(stored, states[i])))
            failures.append("%s: the store matches no frame of the run (an event in part?); nearest is frame %d, "
                            "differing in %s" % (where, near, differing(stored, states[near])))
            continue
        if max(match) < floor:
            failures.append("%s: frame %d was durable, but the store is from frame %d" % (where, floor, max(match)))
            continue
        if stored:
            # Coins never fall below 50 once given; before the level's result is stored, the
            # coins picked up during the level may be there.
            coins = stored["Coin_Total"]
            given = 100 if coins != 0 else 0
            low = given + coins_expected(stored, facts)
            high = low + (facts["level_coins"] if given and stored.get("Level_Number") == 1 else 0)
            if not low <= coins <= high:
                failures.append("%s: %d coins, where the events stored make %d..%d: %s" % (where, coins, low, high, json.dumps(stored)))
        if stored and not all(k in stored for k in FIRST_LAUNCH_KEYS):
            failures.append("%s: the first launch's values are there in part" % where)

        # The relaunch keeps everything and completes what a first launch left out.
        again = run_game(a.game, data, relaunch_path, a.assets, url, {})
        if again.returncode != 0:
            failures.append("%s: the relaunch failed: %s" % (where, again.stderr.decode()[-2000:]))
            continue
        relaunched = parse_output(again.stdout.decode())[0]
        lost = [k for k in stored if k not in REWRITTEN_AT_LAUNCH and not same({k: stored[k]}, {k: relaunched.get(k)})]
        missing = [k for k in FIRST_LAUNCH_KEYS if k not in relaunched]
        if lost or missing:
            failures.append("%s: the relaunch lost %s, lacks %s" % (where, lost, missing))
        shutil.rmtree(data, ignore_errors=True)

    server.shutdown()
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    print("%d kill points checked in %.1f s" % (total_syncs, time.monotonic() - started))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
