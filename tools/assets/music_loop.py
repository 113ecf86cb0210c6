#!/usr/bin/env python3
"""Measures the music's loop point as the desktop game plays it: SDL_mixer (the game's audio
backend, opened as SdlAudioDevice opens it: 44.1 kHz, 16-bit, stereo, 1024-frame buffers) decodes
the built track and loops it (Mix_PlayMusic with -1) into SDL's disk audio driver, and the
captured output is read back around each pass through the loop point.

    python3 tools/assets/music_loop.py BUILD_ASSETS [--name bg_music.mp3] [--seconds S]

Prints the loop's period against the track's composed length, the longest near-silence around
the loop point (a gap) and the largest sample step there against the largest step anywhere in the
music (a click). Exit status 1 when the loop has a gap of 2 ms or more or a step larger than the
music's own largest one.
"""

import array
import ctypes
import os
import subprocess
import sys
import tempfile

RATE = 44100
SILENT = 40          # |sample| below this counts as silence (of 32767)
MOST_GAP_MS = 2.0


def capture(path, out, seconds):
    """Runs in a child process with SDL's disk driver: plays the music looped into `out`."""
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    mix = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
    mix.Mix_LoadMUS.restype = ctypes.c_void_p
    mix.Mix_LoadMUS.argtypes = [ctypes.c_char_p]
    mix.Mix_PlayMusic.argtypes = [ctypes.c_void_p, ctypes.c_int]
    mix.Mix_FreeMusic.argtypes = [ctypes.c_void_p]
    if sdl.SDL_Init(0x10) != 0:
        raise SystemExit("SDL_Init failed")
    mix.Mix_Init(0x8 | 0x10)  # MP3, OGG
    if mix.Mix_OpenAudio(RATE, 0x8010, 2, 1024) != 0:
        raise SystemExit("Mix_OpenAudio failed")
    music = mix.Mix_LoadMUS(path.encode())
    if not music:
        raise SystemExit("cannot load %s" % path)
    mix.Mix_PlayMusic(music, -1)
    want = int(seconds * RATE) * 4
    while not os.path.exists(out) or os.path.getsize(out) < want:
        sdl.SDL_Delay(5)
    mix.Mix_HaltMusic()
    mix.Mix_FreeMusic(music)
    mix.Mix_CloseAudio()
    sdl.SDL_Quit()


def composed_length():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                    "assets", "sounds"))
    import synth
    return int(round(len(synth.CHORDS) * synth.BAR * RATE))


def mono(raw):
    s = array.array("h")
    s.frombytes(raw[: len(raw) // 4 * 4])
    if sys.byteorder != "little":
        s.byteswap()
    return [(s[i] + s[i + 1]) // 2 for i in range(0, len(s), 2)]


def first_sound(x):
    return next(i for i, v in enumerate(x) if abs(v) >= SILENT)


def period(x, start, guess, spread=6000, probe=2048, stride=4):
    """The offset near `guess` where the music comes round again to its start."""
    ref = x[start:start + probe:stride]
    best, best_err = guess, None
    for p in range(guess - spread, guess + spread):
        seg = x[start + p:start + p + probe:stride]
        if len(seg) < len(ref):
            break
        err = sum(abs(a - b) for a, b in zip(ref, seg))
        if best_err is None or err < best_err:
            best, best_err = p, err
    return best


def longest_quiet(x, a, b):
    run = most = 0
    for v in x[a:b]:
        run = run + 1 if abs(v) < SILENT else 0
        most = max(most, run)
    return most


def main(argv):
    if len(argv) >= 2 and argv[1] == "--child":
        capture(argv[2], argv[3], float(argv[4]))
        return 0
    root = argv[1] if len(argv) > 1 else "build/assets"
    name = "bg_music.mp3"
    if "--name" in argv:
        name = argv[argv.index("--name") + 1]
    n = composed_length()
    seconds = 2.15 * n / RATE
    if "--seconds" in argv:
        seconds = float(argv[argv.index("--seconds") + 1])
    path = os.path.join(root, "sounds", name)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out, SDL_DISKAUDIODELAY="0")
        subprocess.run([sys.executable, os.path.abspath(__file__), "--child", path, out, str(seconds)], env=env,
                       check=True)
        with open(out, "rb") as f:
            x = mono(f.read())
    start = first_sound(x) + RATE // 2   # half a second into the music: a stretch to find again
    p = period(x, start, n)
    loop = start - RATE // 2 + p        # about where the second pass begins
    steps = [abs(x[i] - x[i - 1]) for i in range(start, start + n - RATE)]
    music_step = max(steps)
    window = int(0.25 * RATE)
    loop_step = max(abs(x[i] - x[i - 1]) for i in range(loop - window, loop + window))
    gap = longest_quiet(x, loop - window, loop + window)
    inner_gap = longest_quiet(x, start, start + n - 2 * RATE)
    print("%s: composed %d samples, loops every %d (%+d, %.1f ms)" % (name, n, p, p - n, (p - n) * 1000.0 / RATE))
    print("longest near-silence at the loop point: %.1f ms (inside the music: %.1f ms)"
          % (gap * 1000.0 / RATE, inner_gap * 1000.0 / RATE))
    print("largest sample step at the loop point: %d (in the music: %d)" % (loop_step, music_step))
    bad = gap * 1000.0 / RATE >= MOST_GAP_MS or loop_step > music_step
    print("seamless" if not bad else "NOT seamless")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
