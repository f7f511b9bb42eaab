#!/usr/bin/env python3
"""Writes the sample game's music and sound clips as small mono WAV files.

Everything is synthesised here (sine tones with soft envelopes, a little
filtered noise), so the clips are our own and the same on every run:

    tools/audio-samples/generate.py [--out content]

The garden's clips go to <out>/modules/Garden/audio/<name>.wav, the match-3
level's to <out>/resources/Match3/Audio/<name>.wav.
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def note(name):
    """Frequency of a note such as "A4" or "C#5" (equal temperament, A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, amp=0.3, attack=0.01, release=0.1, harmonics=(1.0, 0.3, 0.1), vibrato=0.0):
    """A plucked or bell-like tone: a few harmonics under an attack/exponential-decay envelope."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / max(release, 1e-3))
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5 * t))
        s = sum(h * math.sin(2 * math.pi * f * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(amp * env * s / sum(harmonics))
    return out


def sweep(f0, f1, seconds, amp=0.3, release=0.2):
    """A tone gliding from f0 to f1."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / max(n - 1, 1))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.005) * math.exp(-t / release)
        out.append(amp * env * math.sin(phase))
    return out


def noise(seconds, amp=0.3, release=0.15, smooth=0.5, seed=1):
    """Low-passed noise under a decaying envelope (bursts, splashes)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        t = i / RATE
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(amp * math.exp(-t / release) * last)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def at(seconds, track, total):
    """`track` placed `seconds` into a silent track of `total` seconds."""
    out = silence(total)
    start = int(seconds * RATE)
    for i, s in enumerate(track):
        if start + i < len(out):
            out[start + i] += s
    return out


def sequence(notes, step, total, **kw):
    """Notes (name or None for a rest) every `step` seconds, each ringing on."""
    tracks = [at(i * step, tone(note(n), step * 2.5, **kw), total) for i, n in enumerate(notes) if n]
    return mix(*tracks)


def fade_ends(samples, seconds=0.01):
    """Short fades at both ends so a loop or a cut never clicks."""
    n = min(int(seconds * RATE), len(samples) // 2)
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


def write(path, samples, level):
    """16-bit mono WAV, scaled so its loudest sample reaches `level`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = level / peak
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def garden_theme():
    # A calm pentatonic arpeggio over a soft bass, 4 s, made to loop.
    total = 4.0
    melody = ["C5", "E5", "G5", "A5", "G5", "E5", "D5", "E5",
              "C5", "D5", "E5", "G5", "E5", "D5", "C5", None]
    bass = ["C3", None, "A2", None, "F2", None, "G2", None]
    return fade_ends(mix(sequence(melody, 0.25, total, amp=0.25, release=0.35),
                         sequence(bass, 0.5, total, amp=0.3, release=0.6, harmonics=(1.0, 0.2))))


def match3_theme():
    # A bouncier loop: quicker notes, a walking bass, 4 s.
    total = 4.0
    melody = ["E5", "G5", "B5", "G5", "A5", "C6", "B5", "G5",
              "E5", "G5", "A5", "B5", "D6", "B5", "A5", "G5",
              "E5", "G5", "B5", "G5", "A5", "F#5", "G5", "E5",
              "D5", "E5", "G5", "A5", "B5", "A5", "G5", None]
    bass = ["E3", "B2", "C3", "G2", "A2", "E2", "D3", "B2"]
    return fade_ends(mix(sequence(melody, 0.125, total, amp=0.22, release=0.15, harmonics=(1.0, 0.5, 0.2)),
                         sequence(bass, 0.5, total, amp=0.3, release=0.4, harmonics=(1.0, 0.3))))


CLIPS = {
    "Garden": {
        "garden_theme": garden_theme,
        "garden_click": lambda: fade_ends(tone(note("A5"), 0.08, amp=0.4, release=0.02, harmonics=(1.0, 0.5))),
        "garden_water": lambda: fade_ends(mix(noise(0.6, amp=0.35, release=0.25, smooth=0.85, seed=7),
                                              sweep(900, 400, 0.6, amp=0.1, release=0.2))),
        "garden_task_done": lambda: fade_ends(mix(at(0.0, tone(note("C5"), 0.6, release=0.25), 0.7),
                                                  at(0.1, tone(note("E5"), 0.6, release=0.25), 0.7),
                                                  at(0.2, tone(note("G5"), 0.5, release=0.25), 0.7))),
    },
    "Match3": {
        "match3_theme": match3_theme,
        "match3_swap": lambda: fade_ends(sweep(500, 900, 0.12, amp=0.35, release=0.06)),
        "match3_match": lambda: fade_ends(mix(tone(note("E6"), 0.25, amp=0.3, release=0.08),
                                              at(0.04, tone(note("B6"), 0.2, amp=0.2, release=0.06), 0.25))),
        "match3_explosion": lambda: fade_ends(mix(noise(0.5, amp=0.5, release=0.15, smooth=0.6, seed=3),
                                                  sweep(160, 50, 0.5, amp=0.4, release=0.2))),
        "match3_win": lambda: fade_ends(mix(*[at(i * 0.15, tone(note(n), 0.5, release=0.3), 1.0)
                                              for i, n in enumerate(["C5", "E5", "G5", "C6"])])),
        "match3_click": lambda: fade_ends(tone(note("E6"), 0.06, amp=0.4, release=0.015, harmonics=(1.0, 0.4))),
        "match3_drop": lambda: fade_ends(sweep(700, 300, 0.1, amp=0.35, release=0.05)),
        "match3_striped": lambda: fade_ends(mix(sweep(300, 1500, 0.35, amp=0.3, release=0.2),
                                                noise(0.35, amp=0.15, release=0.1, smooth=0.3, seed=5))),
        "match3_color_bomb": lambda: fade_ends(mix(*[at(i * 0.05, tone(note(n), 0.4, amp=0.2, release=0.15), 0.7)
                                                     for i, n in enumerate(["C6", "E6", "G6", "B6", "D7"])],
                                                   noise(0.7, amp=0.2, release=0.25, smooth=0.7, seed=9))),
        "match3_star": lambda: fade_ends(mix(tone(note("G6"), 0.4, amp=0.3, release=0.15),
                                             at(0.08, tone(note("D7"), 0.3, amp=0.2, release=0.12), 0.4))),
        "match3_wrong_match": lambda: fade_ends(tone(note("D3"), 0.25, amp=0.4, release=0.1,
                                                     harmonics=(1.0, 0.6, 0.4, 0.2))),
        "match3_lose": lambda: fade_ends(mix(*[at(i * 0.2, tone(note(n), 0.45, release=0.3, vibrato=0.01), 0.9)
                                               for i, n in enumerate(["G4", "E4", "C4"])])),
    },
}


# Where each group's clips go, inside the content folder. The garden plays its
# clips from its module's bundles; the match-3 level scene is the
# application's own scene, so its clips ship in the resources folder.
FOLDERS = {
    "Garden": os.path.join("modules", "Garden", "audio"),
    "Match3": os.path.join("resources", "Match3", "Audio"),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "content"),
                        help="the content folder to write into (default: the source tree's content/)")
    args = parser.parse_args()
    for module, clips in CLIPS.items():
        for name, make in clips.items():
            path = os.path.normpath(os.path.join(args.out, FOLDERS[module], name + ".wav"))
            # Music sits below the sounds played over it.
            write(path, make(), 0.5 if name.endswith("_theme") else 0.8)
            print(path)


if __name__ == "__main__":
    main()
