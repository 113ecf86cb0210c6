"""A headless game driven line by line, as the tools and tests in Python talk to it.

    from driver_session import Session
    g = Session(vantaro, assets, data_dir, seed)
    g.send("play 1")                      # the JSON lines the commands printed
    g.nodes("find type=Label")            # the nodes of one inspection
    g.close()

Each send() ends with an `echo sync`, so the answer is complete when it returns.
"""

import json
import subprocess

EPOCH_MS = "1798000000000"


class Session:
    def __init__(self, vantaro, assets, data, seed, screen="640x1136"):
        args = [vantaro, "--headless", "--data-dir", data, "--seed", str(seed), "--epoch-ms", EPOCH_MS,
                "--screen", screen, "--script", "-"]
        if assets:
            args[2:2] = ["--assets", assets]
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        """Runs one command (or several, one a line) and returns what they printed."""
        self.p.stdin.write(line + "\necho sync\n")
        self.p.stdin.flush()
        out = []
        while True:
            got = self.p.stdout.readline()
            if not got:
                raise SystemExit("vantaro ended after: " + line)
            j = json.loads(got)
            if j.get("echo") == "sync":
                return out
            out.append(j)

    def nodes(self, query):
        return self.send(query)[0]["nodes"]

    def close(self):
        self.p.stdin.write("quit\n")
        self.p.stdin.close()
        self.p.wait()
