#!/usr/bin/env python3
"""vantaro's command line and the headless driver's exit statuses, as a caller sees them:
--help and --version, scripts that cannot be read, lines that fail in a file and on standard
input, and failures that once passed for success (a picture on a full device, writes that never
reached the disk, text that is not UTF-8, absurd times).

    test_cli.py VANTARO ASSETS
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

VANTARO, ASSETS = sys.argv[1], sys.argv[2]


def run(args, stdin=None, data=None):
    """Runs vantaro; returns (status, stdout, stderr)."""
    with tempfile.TemporaryDirectory() as own:
        argv = [VANTARO] + list(args)
        if "--headless" in argv:
            argv += ["--data-dir", data or own, "--assets", ASSETS, "--seed", "1", "--epoch-ms", "1798000000000",
                     "--screen", "640x1136"]
        p = subprocess.run(argv, input=stdin, capture_output=True, timeout=120,
                           env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def script(text, data=None):
    """Runs text as a script file."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "s.vts")
        with open(path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode())
        return run(["--headless", "--script", path], data=data)


def stdin(text):
    return run(["--headless", "--script", "-"], stdin=text.encode())


class Options(unittest.TestCase):
    def test_help_lists_every_option_and_exits_0(self):
        status, out, err = run(["--help"])
        self.assertEqual(status, 0, err)
        for option in ("--help", "--version", "--headless", "--script", "--data-dir", "--assets", "--screen",
                       "--seed", "--epoch-ms", "--ad-config-url", "--test-ads", "--show-fps", "--verbose"):
            self.assertIn(option, out)

    def test_version_names_the_release_and_the_commit(self):
        status, out, err = run(["--version"])
        self.assertEqual(status, 0, err)
        self.assertRegex(out.strip(), r"^Vantaro \d+\.\d+\.\d+ \(commit ([0-9a-f]{7,}(-modified)?|unknown)\)$")

    def test_the_log_begins_with_the_version(self):
        _, version, _ = run(["--version"])
        status, out, err = stdin("log\n")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out)["log"][0], version.strip())

    def test_bad_arguments_exit_2_and_point_to_help(self):
        for args in (["--bogus"], ["--screen", "wide"], ["--headless", "--epoch-ms", "9223372036854775807"]):
            status, _, err = run(args)
            self.assertEqual(status, 2, args)
            self.assertIn("vantaro", err)


class Scripts(unittest.TestCase):
    def test_a_folder_or_a_missing_file_is_no_script(self):
        with tempfile.TemporaryDirectory() as d:
            for path, says in ((d, "is a folder"), (os.path.join(d, "none.vts"), "cannot read the script")):
                status, out, err = run(["--headless", "--script", path])
                self.assertEqual(status, 2, path)
                self.assertIn(says, err)
                self.assertEqual(out, "")

    def test_a_file_stops_at_its_first_failed_line(self):
        status, out, err = script("echo one\nexpect echo == two\necho three\n")
        self.assertEqual(status, 1)
        self.assertIn("line 2:", err)
        self.assertNotIn("three", out)

    def test_standard_input_goes_on_and_its_end_reports_the_first_failure(self):
        status, out, err = stdin("echo one\nexpect echo == two\nwait soon\necho three\n")
        self.assertEqual(status, 1)
        self.assertIn("three", out)
        self.assertIn("line 2:", err)
        self.assertIn("line 3:", err)
        # a bad argument first: 2
        status, _, _ = stdin("wait soon\nexpect echo == two\necho three\n")
        self.assertEqual(status, 2)
        # quit keeps what failed before it
        status, out, _ = stdin("nothing\nquit\necho after\n")
        self.assertEqual(status, 2)
        self.assertNotIn("after", out)
        status, _, _ = stdin("echo fine\nquit\n")
        self.assertEqual(status, 0)


class FailuresAreFailures(unittest.TestCase):
    def test_expect_on_text_that_is_not_utf8_fails_cleanly(self):
        for check in (b"expect echo == fine", b"expect echo < 3", b"expect echo !~ \xff", b'expect echo == "\xfe"'):
            status, out, err = script(b"echo caf\xe9 \xff\n" + check + b"\n")
            self.assertEqual(status, 1, check)
            self.assertIn("line 2: expect failed", err)

    def test_a_picture_to_a_full_device_is_a_failure(self):
        status, out, err = script("screenshot /dev/full\n")
        self.assertEqual(status, 1)
        self.assertEqual(json.loads(out), {"screenshot": "/dev/full", "ok": False})
        self.assertIn("line 1: screenshot", err)

    def test_writes_that_fail_are_not_durable(self):
        with tempfile.TemporaryDirectory() as data:
            # Where the store puts its next text there is a folder: every write fails, even as root.
            os.mkdir(os.path.join(data, "preferences.json.tmp"))
            status, out, err = script("set Coin_Total 5\nframes 2\nstore\nexpect store.commits > 0\n"
                                      "expect store.durable == 0\n", data=data)
            self.assertEqual(status, 0, err + out)
            os.rmdir(os.path.join(data, "preferences.json.tmp"))
            # The next write carries everything: all of it is durable then.
            status, out, err = script("set Coin_Total 6\nframes 2\nstore\nexpect store.durable > 0\n", data=data)
            self.assertEqual(status, 0, err + out)

    def test_absurd_times_are_bad_arguments(self):
        for line in ("wait 1e300", "wait -1", "frames 99999999999999", "clock 9223372036854775807",
                     "clock 9223372036854775000", "clock -5"):
            status, _, err = script(line + "\n")
            self.assertEqual(status, 2, line)
            self.assertIn("line 1:", err)
        status, _, err = script("clock 253402300799999\nwait 1\nstate\n")
        self.assertEqual(status, 0, err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
