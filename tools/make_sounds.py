#!/usr/bin/env python3
"""Writes the game's short sound clips to content/audio/ as 16-bit mono WAV files.

The clips are synthesised (noise bursts, clicks, tones), so the repository needs no recorded
audio. Run it again after changing a recipe; the output is the same on every machine.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    return min(1.0, t / attack) * math.exp(-t / decay) if attack > 0 else math.exp(-t / decay)


def noise_burst(seconds, decay, lowpass, seed):
    rng = random.Random(seed)
    out, y = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * envelope(t, 0.002, decay))
    return out


def tone(freq, seconds, decay, attack=0.005, harmonics=(1.0, 0.3, 0.1)):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        out.append(v / sum(harmonics) * envelope(t, attack, decay))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def shifted(track, seconds):
    return [0.0] * int(seconds * RATE) + track


def shoot():
    crack = noise_burst(0.5, 0.06, 0.9, 1)
    boom = [v * 0.8 for v in tone(70, 0.5, 0.12, harmonics=(1.0, 0.5))]
    return mix(crack, boom)


def reload():
    click = noise_burst(0.05, 0.008, 0.95, 2)
    clack = [v * 0.8 for v in noise_burst(0.06, 0.01, 0.7, 3)]
    return mix(click, shifted(clack, 0.25), shifted(click, 0.45))


def impact():
    return mix(noise_burst(0.25, 0.04, 0.3, 4), [v * 0.6 for v in tone(110, 0.25, 0.05)])


def headshot():
    return mix(impact(), shifted([v * 0.5 for v in tone(1320, 0.3, 0.08)], 0.03))


def explosion():
    return mix(noise_burst(1.4, 0.35, 0.08, 5), [v * 0.7 for v in tone(45, 1.4, 0.4, harmonics=(1.0, 0.6))])


def arpeggio(freqs, step, hold):
    return mix(*[shifted(tone(f, hold, hold / 2.5), i * step) for i, f in enumerate(freqs)])


def win():
    return arpeggio([523.25, 659.25, 783.99, 1046.5], 0.12, 0.6)


def lost():
    return arpeggio([392.0, 349.23, 311.13, 261.63], 0.18, 0.7)


def music():
    # Four bars of soft chords over a low pulse; the source loops it.
    chords = [(220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66), (164.81, 207.65, 246.94)]
    bar = 2.0
    tracks = []
    for b, chord in enumerate(chords):
        for f in chord:
            tracks.append(shifted([v * 0.25 for v in tone(f, bar, 1.2, attack=0.3)], b * bar))
        for beat in range(4):
            tracks.append(shifted([v * 0.3 for v in tone(chord[0] / 2, 0.4, 0.15)], b * bar + beat * bar / 4))
    return mix(*tracks)[: int(len(chords) * bar * RATE)]


CLIPS = {
    "shoot": shoot,
    "reload": reload,
    "impact": impact,
    "headshot": headshot,
    "explosion": explosion,
    "win": win,
    "lost": lost,
    "music": music,
}


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 * 32767 / peak
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale)) for s in samples))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "audio"
    out.mkdir(parents=True, exist_ok=True)
    for name, recipe in CLIPS.items():
        write(out / f"{name}.wav", recipe())
        print(f"{out / name}.wav")


if __name__ == "__main__":
    main()
