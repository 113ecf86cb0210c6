#!/usr/bin/env python3
"""Synthesises every sound of the game.

    synth.py OUTDIR [NAME ...]     writes the named sounds (default: all) as MP3 into OUTDIR

Effects are short sox recipes (synth, filters, envelopes, reverb). The background music is
composed here note by note (pad chords, bass, a plucked melody, soft arpeggios) into a WAV with
the standard library, then sox adds space and lame encodes it. Notes that ring past the end wrap to
the start, so the music loops without a gap in its harmony.

The asset build imports this file and calls sound_names() and synthesise(); every tool is run
with an argument list, never through a shell.
"""

import array
import math
import os
import random
import subprocess
import sys
import wave

RATE = 44100
MUSIC_RATE = 22050


def _note(n):
    """Frequency of a note name like 'A4' or 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[n[0]]
    rest = n[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


def _f(n):
    return "%.2f" % _note(n)


# ------------------------------------------------------------------ effects
# Each recipe is a list of steps; a step is an argument list for sox where "{tmp}" names a
# scratch folder and "{out}" the final MP3. Parts are mixed with sox -m.

SOX = "sox"
LAME = "lame"


def _tone(name, dur, voice, extra=()):
    """One synthesised part written to {tmp}/name.wav."""
    return [SOX, "-R", "-n", "-r", str(RATE), "-c", "1", "{tmp}/%s.wav" % name, "synth", "%.3f" % dur] + list(voice) + \
        list(extra)


def _seq(name, parts):
    return [SOX, "-R"] + ["{tmp}/%s.wav" % p for p in parts] + ["{tmp}/%s.wav" % name]


def _mix(parts, out, extra=()):
    return [SOX, "-R", "-m"] + ["{tmp}/%s.wav" % p for p in parts] + [out] + list(extra)


def _final(src, extra=()):
    return [SOX, "-R", "{tmp}/%s.wav" % src, "-C", "128", "{out}"] + list(extra)


def _bell(name, note, dur=0.35, vol=-8):
    return _tone(name, dur, ["sine", _f(note), "sine", "%.2f" % (_note(note) * 2.01)],
                 ["remix", "1,2", "fade", "0", "%.3f" % dur, "%.3f" % (dur * 0.9), "gain", str(vol)])


RECIPES = {
    # a crisp, short UI click
    "Button_Click.mp3": [
        _tone("a", 0.06, ["sine", "1800-700"], ["fade", "0", "0.06", "0.05", "gain", "-4"]),
        _tone("b", 0.06, ["whitenoise"], ["gain", "-18", "highpass", "3000", "fade", "0", "0.02", "0.018", "pad", "0",
                                          "0.04"]),
        _mix(["a", "b"], "{tmp}/m.wav"),
        [SOX, "-R", "{tmp}/m.wav", "-C", "128", "{out}", "norm", "-3"],
    ],
    # a soft wooden tap
    "tap button.mp3": [
        _tone("a", 0.14, ["pluck", _f("E5")], ["fade", "0", "0.14", "0.12", "lowpass", "3000"]),
        _final("a", ["norm", "-4"]),
    ],
    # rising two-note chime for the play and level buttons
    "level_Btn.mp3": [
        _bell("a", "C6", 0.12), _bell("b", "G6", 0.4),
        _seq("s", ["a", "b"]),
        _final("s", ["reverb", "30", "50", "60", "norm", "-3"]),
    ],
    # picking up a plane: a quick upward blip
    "thread in button.mp3": [
        _tone("a", 0.14, ["triangle", "520-980"], ["fade", "0.005", "0.14", "0.08", "lowpass", "2500"]),
        _final("a", ["norm", "-4"]),
    ],
    # engines winding down over the runway
    "airplane_landing.mp3": [
        _tone("n", 2.6, ["pinknoise"], ["lowpass", "900", "tremolo", "7", "20", "fade", "q", "0.4", "2.6", "1.4",
                                        "gain", "-2"]),
        _tone("w", 2.6, ["sine", "1250-520"], ["fade", "q", "0.3", "2.6", "1.6", "gain", "-22"]),
        _tone("r", 2.6, ["sine", "90-60"], ["fade", "q", "0.3", "2.6", "1.2", "gain", "-10"]),
        _mix(["n", "w", "r"], "{tmp}/m.wav"),
        _final("m", ["reverb", "20", "norm", "-4"]),
    ],
    # landed: a sparkling arpeggio
    "vegetable sparkle 3.mp3": [
        _bell("a", "E6", 0.09), _bell("b", "G#6", 0.09), _bell("c", "B6", 0.09), _bell("d", "E7", 0.5),
        _seq("s", ["a", "b", "c", "d"]),
        _final("s", ["reverb", "40", "50", "70", "norm", "-3"]),
    ],
    # coin pickup: the classic two-step
    "fruit sparkle.mp3": [
        _tone("a", 0.07, ["square", _f("B5")], ["gain", "-10", "lowpass", "4000"]),
        _tone("b", 0.32, ["square", _f("E6")], ["gain", "-10", "lowpass", "4000", "fade", "0", "0.32", "0.28"]),
        _seq("s", ["a", "b"]),
        _final("s", ["reverb", "15", "norm", "-4"]),
    ],
    # two planes touching: a dull thump
    "ball_hit_01.mp3": [
        _tone("a", 0.3, ["sine", "140-45"], ["fade", "0", "0.3", "0.26"]),
        _tone("b", 0.3, ["brownnoise"], ["lowpass", "1200", "fade", "0", "0.12", "0.1", "pad", "0", "0.18"]),
        _mix(["a", "b"], "{tmp}/m.wav"),
        _final("m", ["norm", "-2"]),
    ],
    # the explosion that follows
    "bomb blast.mp3": [
        _tone("n", 1.6, ["brownnoise"], ["lowpass", "1600", "fade", "p", "0.01", "1.6", "1.5"]),
        _tone("b", 1.2, ["sine", "70-30"], ["fade", "p", "0.01", "1.2", "1.1", "gain", "-3"]),
        _mix(["n", "b"], "{tmp}/m.wav"),
        _final("m", ["reverb", "50", "40", "80", "norm", "-1"]),
    ],
    # the wheel's ratchet tick
    "bottlesound.mp3": [
        _tone("a", 0.05, ["pluck", _f("A6")], ["fade", "0", "0.05", "0.04", "highpass", "800"]),
        _final("a", ["norm", "-5"]),
    ],
    # level complete: a bright fanfare over a cheering crowd
    "Kids Cheering Sound Effect.mp3": [
        _tone("c", 2.4, ["pinknoise"], ["sinc", "700-3500", "tremolo", "9", "45", "fade", "q", "0.25", "2.4", "1.3",
                                        "gain", "-9"]),
        _tone("f1", 0.16, ["sawtooth", _f("C5"), "sawtooth", _f("E5")], ["remix", "1,2", "lowpass", "2200", "gain",
                                                                          "-14"]),
        _tone("f2", 0.16, ["sawtooth", _f("E5"), "sawtooth", _f("G5")], ["remix", "1,2", "lowpass", "2200", "gain",
                                                                          "-14"]),
        _tone("f3", 0.16, ["sawtooth", _f("G5"), "sawtooth", _f("C6")], ["remix", "1,2", "lowpass", "2200", "gain",
                                                                          "-14"]),
        _tone("f4", 0.9, ["sawtooth", _f("C6"), "sawtooth", _f("E6")], ["remix", "1,2", "lowpass", "2400", "tremolo",
                                                                         "6", "15", "fade", "0", "0.9", "0.5",
                                                                         "gain", "-14"]),
        _seq("f", ["f1", "f2", "f3", "f4"]),
        _mix(["c", "f"], "{tmp}/m.wav"),
        _final("m", ["reverb", "50", "50", "80", "norm", "-2"]),
    ],
    # two courses meet soon: a soft two-note ping, repeated quicker as they close
    "conflict_ping.mp3": [
        _tone("a", 0.08, ["sine", _f("A5"), "sine", _f("A6")], ["remix", "1,2", "fade", "0.005", "0.08", "0.05",
                                                                "gain", "-6"]),
        _tone("b", 0.16, ["sine", _f("E6")], ["fade", "0.005", "0.16", "0.14", "gain", "-8"]),
        _seq("s", ["a", "b"]),
        _final("s", ["lowpass", "5000", "reverb", "25", "norm", "-9"]),
    ],
    # the line has locked onto its runway: a click and a bright upward chime
    "line_snap.mp3": [
        _tone("c", 0.18, ["whitenoise"], ["gain", "-14", "highpass", "2500", "fade", "0", "0.025", "0.02", "pad", "0",
                                          "0.155"]),
        _tone("a", 0.18, ["triangle", "%s-%s" % (_f("G6"), _f("D7"))], ["fade", "0.003", "0.18", "0.14",
                                                                          "gain", "-6"]),
        _mix(["c", "a"], "{tmp}/m.wav"),
        _final("m", ["reverb", "20", "norm", "-4"]),
    ],
    # fast-forward on: a quick rising whoosh; off: the same falling
    "fast_forward_on.mp3": [
        _tone("n", 0.32, ["pinknoise"], ["highpass", "600", "lowpass", "3500", "fade", "q", "0.12", "0.32", "0.18",
                                         "gain", "-12"]),
        _tone("a", 0.32, ["triangle", "380-1250"], ["fade", "0.01", "0.32", "0.15", "gain", "-9"]),
        _mix(["n", "a"], "{tmp}/m.wav"),
        _final("m", ["norm", "-5"]),
    ],
    "fast_forward_off.mp3": [
        _tone("n", 0.3, ["pinknoise"], ["highpass", "500", "lowpass", "2500", "fade", "q", "0.05", "0.3", "0.2",
                                        "gain", "-12"]),
        _tone("a", 0.3, ["triangle", "1100-360"], ["fade", "0.01", "0.3", "0.16", "gain", "-9"]),
        _mix(["n", "a"], "{tmp}/m.wav"),
        _final("m", ["norm", "-5"]),
    ],
    # the crash replay starts: a tape winding back
    "replay_rewind.mp3": [
        _tone("a", 0.55, ["sawtooth", "900-220"], ["tremolo", "28", "70", "lowpass", "1800", "fade", "0.02", "0.55",
                                                   "0.2", "gain", "-12"]),
        _tone("n", 0.55, ["brownnoise"], ["lowpass", "1500", "tremolo", "28", "60", "fade", "0.02", "0.55", "0.2",
                                          "gain", "-16"]),
        _mix(["a", "n"], "{tmp}/m.wav"),
        _final("m", ["norm", "-5"]),
    ],
    # level failed: the sad trombone
    "Flower toppings.mp3": [
        _tone("a", 0.32, ["sawtooth", _f("G4")], ["lowpass", "1400", "fade", "0.02", "0.32", "0.06", "gain", "-10"]),
        _tone("b", 0.32, ["sawtooth", _f("F#4")], ["lowpass", "1400", "fade", "0.02", "0.32", "0.06", "gain", "-10"]),
        _tone("c", 0.32, ["sawtooth", _f("F4")], ["lowpass", "1400", "fade", "0.02", "0.32", "0.06", "gain", "-10"]),
        _tone("d", 1.1, ["sawtooth", "%.2f-%.2f" % (_note("E4"), _note("E4") * 0.97)],
              ["lowpass", "1200", "tremolo", "5.5", "35", "fade", "0.02", "1.1", "0.5", "gain", "-10"]),
        _seq("s", ["a", "b", "c", "d"]),
        _final("s", ["reverb", "30", "norm", "-3"]),
    ],
    # a star won, popping onto its level's circle: one bright shimmer
    "Star_Chime.mp3": [
        _bell("a", "A6", 0.5, -6),
        _tone("s", 0.5, ["sine", "%.2f-%.2f" % (_note("E7"), _note("A7"))],
              ["fade", "0", "0.5", "0.45", "tremolo", "18", "40", "gain", "-20"]),
        _mix(["a", "s"], "{tmp}/m.wav"),
        _final("m", ["reverb", "40", "50", "70", "norm", "-4"]),
    ],
    # a new best of an endless run: a quick climbing fanfare with a ringing top
    "Endless_Best.mp3": [
        _tone("f1", 0.11, ["square", _f("G5"), "square", _f("B5")], ["remix", "1,2", "gain", "-14", "lowpass", "3000"]),
        _tone("f2", 0.11, ["square", _f("B5"), "square", _f("D6")], ["remix", "1,2", "gain", "-14", "lowpass", "3000"]),
        _tone("f3", 0.11, ["square", _f("D6"), "square", _f("G6")], ["remix", "1,2", "gain", "-14", "lowpass", "3000"]),
        _bell("f4", "G6", 0.8, -8),
        _seq("s", ["f1", "f2", "f3", "f4"]),
        _final("s", ["reverb", "45", "50", "75", "norm", "-3"]),
    ],
}


# ------------------------------------------------------------------ background music

BPM = 112
BEAT = 60.0 / BPM
BAR = 4 * BEAT
# one chord per bar: a gentle pop progression in C major, 16 bars (about 34 s)
CHORDS = ["C", "G", "Am", "F", "C", "G", "F", "G", "Am", "F", "C", "G", "F", "G", "C", "C"]
TRIADS = {"C": ["C4", "E4", "G4"], "G": ["B3", "D4", "G4"], "Am": ["C4", "E4", "A4"], "F": ["C4", "F4", "A4"]}
ROOTS = {"C": "C2", "G": "G2", "Am": "A2", "F": "F2"}
# melody: (bar, beat, note, beats) - a simple tune on the pentatonic scale
MELODY = [
    (0, 0, "E5", 1), (0, 1, "G5", 1), (0, 2, "C6", 2), (1, 0, "B5", 1), (1, 1, "G5", 1), (1, 2, "D5", 2),
    (2, 0, "C5", 1), (2, 1, "E5", 1), (2, 2, "A5", 1.5), (2, 3.5, "G5", 0.5), (3, 0, "F5", 1), (3, 1, "A5", 1),
    (3, 2, "C6", 2), (4, 0, "E5", 1), (4, 1, "G5", 1), (4, 2, "C6", 1), (4, 3, "D6", 1), (5, 0, "B5", 2),
    (5, 2, "G5", 2), (6, 0, "A5", 1), (6, 1, "F5", 1), (6, 2, "C5", 2), (7, 0, "D5", 2), (7, 2, "G5", 2),
    (8, 0, "E5", 1), (8, 1, "A5", 1), (8, 2, "C6", 1.5), (8, 3.5, "A5", 0.5), (9, 0, "F5", 2), (9, 2, "A5", 2),
    (10, 0, "G5", 1), (10, 1, "E5", 1), (10, 2, "C5", 2), (11, 0, "D5", 1), (11, 1, "G5", 1), (11, 2, "B5", 2),
    (12, 0, "A5", 1), (12, 1, "C6", 1), (12, 2, "A5", 1), (12, 3, "F5", 1), (13, 0, "G5", 2), (13, 2, "D5", 2),
    (14, 0, "E5", 1), (14, 1, "D5", 1), (14, 2, "C5", 2), (15, 0, "G4", 2), (15, 2, "C5", 2),
]

_SINE = [math.sin(2 * math.pi * i / 4096) for i in range(4096)]


def _add_note(buf, start, dur, freq, vol, attack, release, shape="sine"):
    """Adds one note into the looping buffer (positions wrap round the end)."""
    n = len(buf)
    s0 = int(start * MUSIC_RATE)
    total = int((dur + release) * MUSIC_RATE)
    a = max(1, int(attack * MUSIC_RATE))
    r = max(1, int(release * MUSIC_RATE))
    hold = total - r
    step = freq * 4096.0 / MUSIC_RATE
    ph = 0.0
    sine = _SINE
    for i in range(total):
        if i < a:
            env = i / a
        elif i < hold:
            env = 1.0
        else:
            env = (total - i) / r
        idx = int(ph) & 4095
        if shape == "pluck":
            # a bright attack that mellows: fundamental plus a fading octave
            v = sine[idx] + 0.5 * sine[(idx * 2) & 4095] * max(0.0, 1.0 - i / (0.25 * MUSIC_RATE))
            env *= math.exp(-3.0 * i / total)
        elif shape == "pad":
            v = sine[idx] + 0.25 * sine[(idx * 3) & 4095] + 0.12 * sine[(idx * 2 + 37) & 4095]
        else:
            v = sine[idx]
        buf[(s0 + i) % n] += v * env * vol
        ph += step


def compose_music(path):
    length = len(CHORDS) * BAR
    buf = array.array("d", [0.0]) * int(length * MUSIC_RATE)
    rng = random.Random(7)
    for bar, ch in enumerate(CHORDS):
        t = bar * BAR
        for note in TRIADS[ch]:
            _add_note(buf, t, BAR * 0.92, _note(note), 0.055, 0.45, 0.9, "pad")
        for beat in (0, 2):
            _add_note(buf, t + beat * BEAT, BEAT * 1.6, _note(ROOTS[ch]), 0.16, 0.02, 0.4)
        # soft arpeggio in eighths, an octave up
        notes = TRIADS[ch]
        for k in range(8):
            nm = notes[[0, 1, 2, 1, 0, 1, 2, 1][k]]
            f = _note(nm) * 2
            _add_note(buf, t + k * BEAT / 2, BEAT * 0.4, f, 0.03 + rng.uniform(0, 0.01), 0.005, 0.25, "pluck")
    for bar, beat, note, beats in MELODY:
        _add_note(buf, bar * BAR + beat * BEAT, beats * BEAT * 0.85, _note(note), 0.11, 0.01, 0.5, "pluck")
    # a circular echo (dotted eighth) keeps the loop seamless
    d = int(BEAT * 0.75 * MUSIC_RATE)
    n = len(buf)
    for _ in range(2):
        for i in range(n):
            buf[i] += 0.22 * buf[i - d]
    peak = max(abs(v) for v in buf) or 1.0
    k = 0.85 * 32767 / peak
    pcm = array.array("h", (int(v * k) for v in buf))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(MUSIC_RATE)
        w.writeframes(pcm.tobytes())


# ------------------------------------------------------------------ entry points

def sound_names():
    return sorted(list(RECIPES) + ["bg_music.mp3"])


def _default_run(argv):
    r = subprocess.run(argv, capture_output=True, text=True, check=False)
    problems = []
    if r.stderr.strip():
        problems.append(r.stderr.strip())
    if r.returncode:
        problems.append("exit status %d" % r.returncode)
    return problems


def synthesise(name, out, tmp, run=_default_run):
    """Makes one sound; returns the problems the tools reported (empty on success)."""
    if name == "bg_music.mp3":
        wav = os.path.join(tmp, "music.wav")
        compose_music(wav)
        # The loop must join without a gap or a click. The composition wraps round already; the
        # reverb and the resampler get the same wrap by working on three passes, of which the
        # middle one is kept (its reverb tail and filter context come from the passes around it),
        # and lame writes the encoder's delay and padding into the file's Info tag, so that
        # gapless decoders (mpg123 in SDL_mixer, the browsers) drop them.
        n = len(CHORDS) * int(round(BAR * MUSIC_RATE)) * (RATE // MUSIC_RATE)
        three = os.path.join(tmp, "music3.wav")
        loop = os.path.join(tmp, "loop.wav")
        for argv in ([SOX, "-R", wav, wav, wav, "-r", str(RATE), "-c", "2", three, "reverb", "45", "50", "85", "100",
                      "12", "norm", "-6"],
                     [SOX, "-R", three, loop, "trim", "%ds" % n, "%ds" % n],
                     [LAME, "--silent", "--noreplaygain", "-b", "160", loop, out]):
            problems = run(argv)
            if problems:
                return problems
        return []
    if name not in RECIPES:
        return ["no recipe for %s" % name]
    for step in RECIPES[name]:
        argv = [a.replace("{tmp}", tmp).replace("{out}", out) for a in step]
        problems = run(argv)
        if problems:
            return problems
    return []


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = argv[1]
    names = argv[2:] or sound_names()
    os.makedirs(out_dir, exist_ok=True)
    import tempfile
    bad = 0
    for name in names:
        with tempfile.TemporaryDirectory() as tmp:
            problems = synthesise(name, os.path.join(out_dir, name), tmp)
        for p in problems:
            print("%s: %s" % (name, p), file=sys.stderr)
        bad += bool(problems)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
