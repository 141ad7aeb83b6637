#!/usr/bin/env python3
"""Writes the game's short sound clips to content/audio/: each as Ogg Vorbis where that is
smaller than the 16-bit mono WAV, else as the WAV (through libsndfile, libsndfile1).

The clips are synthesised (noise bursts, clicks, tones), so the repository needs no recorded
audio. Run it again after changing a recipe; the samples are the same on every machine (the
Ogg stream's serial number is not).
"""
import ctypes
import ctypes.util
import math
import random
import sys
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


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


SF_FORMAT_WAV, SF_FORMAT_PCM_16 = 0x010000, 0x0002
SF_FORMAT_OGG, SF_FORMAT_VORBIS = 0x200000, 0x0060
SFM_WRITE, SFC_SET_VBR_ENCODING_QUALITY = 0x20, 0x1300


def encode(path, samples, fmt, quality=None):
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    info = SfInfo(0, RATE, 1, fmt, 0, 0)
    f = lib.sf_open(str(path).encode(), SFM_WRITE, ctypes.byref(info))
    if not f:
        raise SystemExit(f"cannot write {path}")
    if quality is not None:
        q = ctypes.c_double(quality)
        lib.sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    data = (ctypes.c_float * len(samples))(*samples)
    lib.sf_writef_float(f, data, len(samples))
    lib.sf_close(f)


def write(out, name, samples):
    """Writes the smaller of name.ogg and name.wav, removing the other; returns its path."""
    peak = max(1e-9, max(abs(s) for s in samples))
    samples = [0.8 * s / peak for s in samples]
    wav, ogg = out / f"{name}.wav", out / f"{name}.ogg"
    encode(wav, samples, SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    encode(ogg, samples, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality=0.3)
    keep, drop = (ogg, wav) if ogg.stat().st_size < wav.stat().st_size else (wav, ogg)
    drop.unlink()
    return keep


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "audio"
    out.mkdir(parents=True, exist_ok=True)
    for name, recipe in CLIPS.items():
        print(write(out, name, recipe()))


if __name__ == "__main__":
    main()
