#!/usr/bin/env python3
"""A second instance of the game on a data folder that one already uses says so and ends at once,
touching nothing; once the first has ended, the folder is free again.

usage: second_instance.py VANTARO WORK_DIR
"""
import os
import shutil
import subprocess
import sys


def main():
    game, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    cmd = [game, "--headless", "--data-dir", data, "--seed", "1", "--script", "-"]
    first = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    first.stdin.write("set Coin_Total 77\nframes 1\necho up\n")
    first.stdin.flush()
    if "up" not in first.stdout.readline():
        sys.exit("FAIL: the first instance did not start")
    with open(os.path.join(data, "preferences.json"), "rb") as f:
        before = f.read()

    second = subprocess.run(cmd, input="set Coin_Total 5\nquit\n", capture_output=True, text=True, timeout=60)
    failures = []
    if second.returncode != 1 or "already running" not in second.stderr:
        failures.append("the second instance ran (status %d): %s" % (second.returncode, second.stderr))
    with open(os.path.join(data, "preferences.json"), "rb") as f:
        if f.read() != before:
            failures.append("the second instance wrote the store")

    first.stdin.write("state\nquit\n")
    first.stdin.close()
    out = first.stdout.read()
    first.wait(timeout=60)
    if '"Coin_Total":77' not in out.replace(" ", ""):
        failures.append("the first instance lost its coins")

    third = subprocess.run(cmd, input="state\nquit\n", capture_output=True, text=True, timeout=60)
    if third.returncode != 0 or '"Coin_Total":77' not in third.stdout.replace(" ", ""):
        failures.append("the folder was not free after the first instance ended: %s" % third.stderr)
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
