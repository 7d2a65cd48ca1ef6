#!/usr/bin/env python3
"""Synthesizes the game's sound effects and its lobby music into resources/Sound.

Every sound is made here from sine waves, plucked strings and filtered noise, so the files can be
rebuilt at any time: `scripts/make_sounds.py` writes them, `scripts/make_sounds.py --verify` checks
that the committed files are what this script makes (exit status 1 when one differs or is missing).
Mono, 16-bit, 22050 Hz; every effect is normalised to the same peak, below full scale.
"""
import argparse
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.85  # of full scale: headroom against clipping when effects overlap
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sound")


def note(name):
    """Frequency of a note such as "C5" or "F#3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


class Noise:
    """A fixed linear congruential source, so every run makes the same samples."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(out, start, samples, wrap=False):
    """Adds the samples from `start` seconds on. wrap: what runs past the end starts again at the
    beginning (seamless loops); otherwise it is cut."""
    first = int(start * RATE)
    for i, value in enumerate(samples):
        j = first + i
        if wrap:
            j %= len(out)
        elif j >= len(out):
            break
        out[j] += value


def tone(length, freq, amp, harmonics=(1.0,), attack=0.005, decay=None, glide=None):
    """A tone with a short attack and an exponential (decay: time constant) or linear fade.
    glide: the frequency it reaches at the end."""
    n = int(length * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide is None else freq * (glide / freq) ** (t / length)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay) if decay else 1.0 - t / length
        env *= min(1.0, (n - i) / (0.004 * RATE))  # no click at the end
        yield amp * env * sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics) if h)


def pluck(length, freq, amp, brightness=0.5):
    """A plucked string: a delay line of filtered noise (Karplus-Strong), soft and warm."""
    period = max(2, int(round(RATE / freq)))
    noise = Noise(int(freq * 1000) + 7)
    line = [noise.next() for _ in range(period)]
    n = int(length * RATE)
    prev = 0.0
    for i in range(n):
        k = i % period
        value = line[k]
        # Averaging damps the highs each round; brightness keeps more of them.
        line[k] = 0.996 * (brightness * value + (1 - brightness) * prev)
        prev = value
        yield amp * min(1.0, (n - i) / (0.01 * RATE)) * value


def filtered_noise(length, amp, cutoff, decay, seed, cutoff_end=None):
    """Noise through a one-pole low-pass whose cutoff may fall over the sound."""
    noise = Noise(seed)
    n = int(length * RATE)
    low = 0.0
    for i in range(n):
        t = i / RATE
        c = cutoff if cutoff_end is None else cutoff * (cutoff_end / cutoff) ** (t / length)
        low += (1 - math.exp(-2 * math.pi * c / RATE)) * (noise.next() - low)
        yield amp * math.exp(-t / decay) * min(1.0, t / 0.002) * min(1.0, (n - i) / (0.005 * RATE)) * low


def add_tone(out, start, *args, wrap=False, **kwargs):
    mix(out, start, tone(*args, **kwargs), wrap)


def add_pluck(out, start, *args, wrap=False, **kwargs):
    mix(out, start, pluck(*args, **kwargs), wrap)


def add_noise(out, start, *args, **kwargs):
    mix(out, start, filtered_noise(*args, **kwargs))


def normalise(out, peak=PEAK):
    top = max(abs(v) for v in out) or 1.0
    return [v * peak / top for v in out]


BELL = (1.0, 0.35, 0.12, 0.05)
SOFT = (1.0, 0.2, 0.05)


def ui_click():
    out = buffer(0.06)
    add_tone(out, 0, 0.05, 1900, 0.8, SOFT, attack=0.0005, decay=0.008)
    add_noise(out, 0, 0.02, 0.3, 6000, 0.003, seed=11)
    return out


def ui_success():
    out = buffer(1.3)
    for k, n in enumerate(["C5", "E5", "G5", "C6"]):
        add_tone(out, k * 0.09, 1.3 - k * 0.09, note(n), 0.5, BELL, decay=0.35)
    add_tone(out, 0.27, 1.0, note("E6"), 0.15, (1.0,), decay=0.25)
    return out


def ui_continue():
    out = buffer(1.1)
    for k, n in enumerate(["G4", "E4", "C4"]):
        add_tone(out, k * 0.2, 1.1 - k * 0.2, note(n), 0.5, (1.0, 0.0, 0.11, 0.0, 0.04), attack=0.02, decay=0.3)
    return out


def ui_ready():
    out = buffer(0.4)
    add_tone(out, 0, 0.35, 420, 0.6, SOFT, attack=0.01, glide=980)
    add_noise(out, 0, 0.3, 0.15, 1500, 0.1, seed=3, cutoff_end=5000)
    return out


def ui_start():
    out = buffer(0.7)
    add_tone(out, 0, 0.7, note("A5"), 0.6, BELL, attack=0.002, decay=0.18)
    add_tone(out, 0, 0.7, note("E6"), 0.2, (1.0,), attack=0.002, decay=0.12)
    return out


def ui_multi_result():
    out = buffer(1.0)
    for n in ["C4", "G4", "C5", "E5"]:
        add_tone(out, 0, 0.25, note(n), 0.3, SOFT, attack=0.005, decay=0.08)
    for n in ["F4", "A4", "C5", "F5"]:
        add_tone(out, 0.25, 0.75, note(n), 0.3, SOFT, attack=0.01, decay=0.3)
    return out


def quest_success():
    out = buffer(1.6)
    for k, n in enumerate(["G4", "C5", "E5", "G5", "C6", "E6"]):
        add_tone(out, k * 0.07, 1.6 - k * 0.07, note(n), 0.4, BELL, decay=0.45)
    for k in range(6):
        add_tone(out, 0.45 + k * 0.08, 0.3, note("G6") * (1 + 0.06 * (k % 3)), 0.08, (1.0,), decay=0.06)
    return out


def quest_fail():
    out = buffer(1.3)
    for k, n in enumerate(["A4", "F4", "D4"]):
        add_tone(out, k * 0.22, 1.3 - k * 0.22, note(n), 0.45, (1.0, 0.0, 0.1), attack=0.02, decay=0.35)
    add_tone(out, 0.66, 0.6, note("D3"), 0.25, (1.0,), attack=0.03, decay=0.3)
    return out


def acquire():
    out = buffer(0.4)
    add_tone(out, 0, 0.08, note("B5"), 0.5, BELL, attack=0.001, decay=0.05)
    add_tone(out, 0.07, 0.33, note("E6"), 0.5, BELL, attack=0.001, decay=0.12)
    return out


def dead():
    out = buffer(0.6)
    add_tone(out, 0, 0.6, 320, 0.7, (1.0, 0.3, 0.1), attack=0.005, glide=70)
    add_noise(out, 0, 0.25, 0.15, 600, 0.08, seed=5)
    return out


def hit():
    out = buffer(0.14)
    add_tone(out, 0, 0.13, 540, 0.7, (1.0, 0.0, 0.3), attack=0.0008, decay=0.025)
    add_tone(out, 0, 0.13, 1250, 0.2, (1.0,), attack=0.0008, decay=0.012)
    add_noise(out, 0, 0.03, 0.3, 3000, 0.006, seed=9)
    return out


def explode():
    out = buffer(0.6)
    add_noise(out, 0, 0.6, 1.6, 4000, 0.14, seed=1, cutoff_end=300)
    add_tone(out, 0, 0.4, 110, 0.45, (1.0, 0.4), attack=0.002, decay=0.09, glide=45)
    for k, t in enumerate([0.05, 0.11, 0.16, 0.24]):  # pieces falling apart
        add_noise(out, t, 0.05, 0.35 / (k + 1), 2500, 0.012, seed=20 + k)
    return out


def bgm_lobby():
    """Four bars at 100 beats a minute, C - Am - F - G: a soft pad, a plucked arpeggio and a round
    bass. Tails that run past the end are laid over the start, so the loop has no seam."""
    beat = 0.6
    bars = [("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]),
            ("G2", ["G3", "B3", "D4"])]
    out = buffer(beat * 4 * len(bars))
    for b, (bass, chord) in enumerate(bars):
        bar = b * 4 * beat
        for n in chord:
            add_tone(out, bar, 4 * beat + 0.4, note(n), 0.1, (1.0, 0.25, 0.06), attack=0.5, wrap=True)
        for k in (0, 2):
            add_tone(out, bar + k * beat, 2 * beat, note(bass), 0.16, (1.0, 0.15), attack=0.02, decay=0.6,
                     wrap=True)
        arpeggio = [chord[0], chord[1], chord[2], chord[1]]
        for k in range(8):
            pitch = note(arpeggio[k % 4]) * 2
            add_pluck(out, bar + k * beat / 2, 1.0, pitch, 0.22 if k % 2 == 0 else 0.15, wrap=True)
    return normalise(out, 0.6)


EFFECTS = [
    ("ui_click", ui_click),
    ("ui_success", ui_success),
    ("ui_continue", ui_continue),
    ("ui_ready", ui_ready),
    ("ui_start", ui_start),
    ("ui_multi_result", ui_multi_result),
    ("quest_success", quest_success),
    ("quest_fail", quest_fail),
    ("acquire", acquire),
    ("dead", dead),
    ("hit", hit),
    ("explode", explode),
]


def sounds():
    """(path under resources/Sound, samples) of every file the game ships."""
    for name, make in EFFECTS:
        yield name + ".wav", normalise(make())
    yield os.path.join("Bgm", "Bgm_Lobby.wav"), bgm_lobby()


def pcm(samples):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm(samples))


def matches(path, samples):
    """The file holds these samples; one step of rounding either way is allowed, since the maths
    library may differ in its last bit from one machine to the next."""
    try:
        with wave.open(path, "rb") as f:
            if (f.getnchannels(), f.getsampwidth(), f.getframerate()) != (1, 2, RATE):
                return False
            data = f.readframes(f.getnframes())
    except (OSError, wave.Error, EOFError):
        return False
    want = pcm(samples)
    if len(data) != len(want):
        return False
    have = struct.unpack("<%dh" % (len(data) // 2), data)
    need = struct.unpack("<%dh" % (len(want) // 2), want)
    return all(abs(a - b) <= 1 for a, b in zip(have, need))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="check the committed files instead of writing")
    parser.add_argument("--out", default=ROOT, help="the Sound folder (default: resources/Sound)")
    args = parser.parse_args()
    bad = []
    for relative, samples in sounds():
        path = os.path.join(args.out, relative)
        if args.verify:
            if not matches(path, samples):
                bad.append(relative)
        else:
            write(path, samples)
            print("%-28s %6.2f s" % (relative, len(samples) / RATE))
    if bad:
        print("make_sounds: differs from what the script makes: " + ", ".join(bad), file=sys.stderr)
        return 1
    if args.verify:
        print("make_sounds: all files match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
