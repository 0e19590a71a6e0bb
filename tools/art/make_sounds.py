#!/usr/bin/env python3
"""Writes the game's sound recipes (assets/sounds/*.json): one short effect per feedback event and a
calm music loop per town. The recipes are the sounds: the game synthesises them when it starts (the
effects) and when a level starts (its town's music). Edit here, run, then listen by spectrum with
`tradesfolk-sound render NAME out.wav` and `sox out.wav -n stat`.

    python3 tools/art/make_sounds.py
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "sounds"


def env(a, d, s, r):
    return {"attack": a, "decay": d, "sustain": s, "release": r}


def layer(wave, f=None, dur=0.1, vol=1.0, start=0.0, e=None, **kw):
    out = {"wave": wave}
    if f is not None:
        out["frequency"] = f
    out.update({"volume": vol, "start": start, "duration": dur, "envelope": e or env(0.005, 0.05, 0.6, 0.08)})
    out.update(kw)
    return out


SOUNDS = {
    # A bright upward pop with a soft bell on top: the leader takes a trade.
    "trade_picked": {"volume": 0.7, "layers": [
        layer("sine", 520, 0.09, 1.0, 0, env(0.004, 0.06, 0.3, 0.12), sweepTo=880),
        layer("triangle", 1320, 0.05, 0.35, 0.05, env(0.003, 0.05, 0.2, 0.15), lowPass=5000)]},
    # A tiny soft blip; the game raises its pitch along a streak of joins.
    "worker_joined": {"volume": 0.5, "layers": [
        layer("sine", 740, 0.03, 1.0, 0, env(0.003, 0.03, 0.25, 0.05), sweepTo=900),
        layer("triangle", 1480, 0.02, 0.2, 0, env(0.002, 0.02, 0.1, 0.04), lowPass=4000)]},
    # A muffled wooden knock: a worker steps inside.
    "worker_entered": {"volume": 0.6, "layers": [
        layer("triangle", 260, 0.05, 1.0, 0, env(0.002, 0.05, 0.2, 0.07), sweepTo=170, lowPass=1800),
        layer("noise", None, 0.02, 0.25, 0, env(0.001, 0.02, 0.1, 0.03), lowPass=1200, highPass=150)]},
    # A rising chime of a major chord: a stage is done.
    "stage_finished": {"volume": 0.75, "layers": [
        layer("sine", 523.25, 0.12, 0.45, 0.00, env(0.005, 0.1, 0.5, 0.35)),
        layer("sine", 659.25, 0.12, 0.45, 0.08, env(0.005, 0.1, 0.5, 0.35)),
        layer("sine", 783.99, 0.12, 0.45, 0.16, env(0.005, 0.1, 0.5, 0.35)),
        layer("triangle", 1046.5, 0.2, 0.4, 0.24, env(0.005, 0.15, 0.5, 0.45), lowPass=6000)]},
    # Two quick high bell partials: money lands on the counter.
    "money_counted": {"volume": 0.55, "layers": [
        layer("sine", 1318.5, 0.03, 0.9, 0.00, env(0.002, 0.04, 0.3, 0.12)),
        layer("sine", 1975.5, 0.04, 0.7, 0.04, env(0.002, 0.05, 0.3, 0.16)),
        layer("sine", 3951, 0.02, 0.15, 0.04, env(0.001, 0.03, 0.1, 0.08))]},
    # Two soft notes up a fourth: a task is ticked.
    "task_ticked": {"volume": 0.6, "layers": [
        layer("triangle", 783.99, 0.06, 0.9, 0.00, env(0.004, 0.05, 0.4, 0.08), lowPass=5000),
        layer("triangle", 1046.5, 0.1, 0.9, 0.08, env(0.004, 0.08, 0.4, 0.2), lowPass=5000)]},
    # A soft shaker, then a two-tone bell: a plot is bought.
    "land_bought": {"volume": 0.65, "layers": [
        layer("noise", None, 0.05, 0.25, 0.0, env(0.005, 0.05, 0.2, 0.06), highPass=3000, lowPass=9000),
        layer("sine", 880, 0.1, 0.8, 0.05, env(0.003, 0.1, 0.4, 0.3)),
        layer("sine", 1318.5, 0.12, 0.7, 0.12, env(0.003, 0.12, 0.4, 0.35))]},
    # Two short honks of a small car: a soft square kept under a low-pass.
    "car_horn": {"volume": 0.5, "layers": [
        layer("square", 392, 0.1, 0.5, 0.00, env(0.01, 0.03, 0.8, 0.05), duty=0.4, lowPass=1400),
        layer("square", 494, 0.1, 0.5, 0.00, env(0.01, 0.03, 0.8, 0.05), duty=0.4, lowPass=1400),
        layer("square", 392, 0.22, 0.5, 0.2, env(0.01, 0.03, 0.8, 0.08), duty=0.4, lowPass=1400),
        layer("square", 494, 0.22, 0.5, 0.2, env(0.01, 0.03, 0.8, 0.08), duty=0.4, lowPass=1400)]},
    # A little fanfare: an arpeggio up to a held chord.
    "win": {"volume": 0.8, "layers": [
        layer("triangle", 523.25, 0.1, 0.7, 0.00, env(0.005, 0.08, 0.6, 0.1), lowPass=5000),
        layer("triangle", 659.25, 0.1, 0.7, 0.12, env(0.005, 0.08, 0.6, 0.1), lowPass=5000),
        layer("triangle", 783.99, 0.1, 0.7, 0.24, env(0.005, 0.08, 0.6, 0.1), lowPass=5000),
        layer("sine", 1046.5, 0.5, 0.3, 0.36, env(0.01, 0.2, 0.6, 0.6)),
        layer("sine", 783.99, 0.5, 0.22, 0.36, env(0.01, 0.2, 0.6, 0.6)),
        layer("sine", 659.25, 0.5, 0.22, 0.36, env(0.01, 0.2, 0.6, 0.6)),
        layer("saw", 261.63, 0.5, 0.1, 0.36, env(0.02, 0.2, 0.5, 0.5), lowPass=1200)]},
    # A short soft tick under the finger.
    "button_tap": {"volume": 0.45, "layers": [
        layer("sine", 1400, 0.012, 1.0, 0, env(0.001, 0.012, 0.2, 0.03), sweepTo=900),
        layer("noise", None, 0.005, 0.15, 0, env(0.001, 0.005, 0.1, 0.01), highPass=2000, lowPass=8000)]},
}

INSTRUMENTS = {
    "bell": {"layers": [{"wave": "sine", "ratio": 1, "volume": 0.8, "envelope": env(0.005, 0.3, 0.3, 0.4)},
                        {"wave": "sine", "ratio": 2, "volume": 0.2, "envelope": env(0.003, 0.15, 0.1, 0.2)}]},
    "pluck": {"layers": [{"wave": "triangle", "ratio": 1, "volume": 0.9, "envelope": env(0.004, 0.2, 0.2, 0.2),
                          "lowPass": 3000}]},
    "pad": {"layers": [{"wave": "saw", "ratio": 1, "volume": 0.5, "envelope": env(0.25, 0.3, 0.7, 0.6), "lowPass": 900},
                       {"wave": "sine", "ratio": 0.5, "volume": 0.4, "envelope": env(0.2, 0.3, 0.7, 0.6)}]},
    "flute": {"layers": [{"wave": "sine", "ratio": 1, "volume": 0.9, "envelope": env(0.06, 0.1, 0.7, 0.25)},
                         {"wave": "triangle", "ratio": 2, "volume": 0.1, "envelope": env(0.06, 0.1, 0.5, 0.2),
                          "lowPass": 4000}]},
    "reed": {"layers": [{"wave": "square", "ratio": 1, "duty": 0.3, "volume": 0.35,
                         "envelope": env(0.03, 0.1, 0.6, 0.2), "lowPass": 1200}]},
    "bass": {"layers": [{"wave": "triangle", "ratio": 1, "volume": 1.0, "envelope": env(0.01, 0.2, 0.5, 0.2),
                         "lowPass": 700}]},
    "shaker": {"layers": [{"wave": "noise", "volume": 0.5, "envelope": env(0.002, 0.04, 0.0, 0.03),
                           "highPass": 5000, "lowPass": 11000}]},
}

NOTES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
MAJOR = [0, 2, 4, 7, 9]  # pentatonic scales: calm, and no two notes clash
MINOR = [0, 3, 5, 7, 10]


def note(root, octave, degree, scale):
    steps = scale[degree % len(scale)] + 12 * (degree // len(scale))
    n = NOTES.index(root) + steps
    return f"{NOTES[n % 12]}{octave + n // 12}"


# Per town: key, octave, scale, tempo, lead instrument, a 16-beat melody (scale degrees, None a
# rest) and the roots of its four bars.
TOWNS = [
    ("C", 4, MAJOR, 88, "bell", [0, 2, 4, 2, 3, 1, None, 4, 5, 4, 2, 1, 2, 0, None, None], [0, 0, 3, 3]),
    ("D", 4, MAJOR, 96, "pluck", [0, 1, 2, 4, 2, 1, 0, None, 2, 3, 4, 6, 4, 2, 1, None], [0, 3, 1, 4]),
    ("F", 4, MAJOR, 80, "flute", [4, None, 2, 3, 4, None, 5, 4, 2, None, 1, 2, 0, None, None, None], [0, 0, 2, 3]),
    ("G", 4, MAJOR, 104, "bell", [0, 2, 4, 5, 4, 2, 3, 1, 0, 1, 2, 4, 3, 2, 0, None], [0, 3, 4, 3]),
    ("A", 3, MINOR, 84, "pluck", [0, 2, 3, 4, 3, 2, 0, None, 1, 2, 4, 3, 2, 1, 0, None], [0, 0, 3, 4]),
    ("E", 4, MINOR, 76, "flute", [0, None, 1, 2, 4, None, 3, 2, 1, None, 0, 1, 2, None, None, None], [0, 3, 2, 4]),
    ("A#", 3, MAJOR, 92, "reed", [0, 1, 2, 4, 5, 4, 2, 1, 2, 4, 5, 7, 5, 4, 2, None], [0, 2, 3, 4]),
    ("D", 4, MINOR, 100, "bell", [4, 3, 2, 0, 1, 2, 3, None, 4, 5, 4, 2, 1, 0, None, None], [0, 3, 4, 1]),
]


def music(root, octave, scale, tempo, lead, melody, bars):
    lead_notes = ["-:1" if d is None else note(root, octave, d, scale) + ":1" for d in melody]
    # The bass plays each bar's root twice; a soft pad holds the bar's third.
    bass = []
    for d in bars:
        bass += [note(root, 2, d, scale) + ":2"] * 2
    pad = [note(root, 3, d, scale) + "+" + note(root, 3, d + 2, scale) + ":4" for d in bars]
    tracks = [{"instrument": lead, "volume": 0.55, "notes": lead_notes},
              {"instrument": "bass", "volume": 0.45, "notes": bass},
              {"instrument": "pad", "volume": 0.22, "notes": pad}]
    if tempo >= 92:
        tracks.append({"instrument": "shaker", "volume": 0.12, "notes": ["-:0.5", "x:0.5"]})
    used = {t["instrument"] for t in tracks}
    return {"tempo": tempo, "beats": 16, "volume": 0.6,
            "instruments": {k: v for k, v in INSTRUMENTS.items() if k in used}, "tracks": tracks}


def write(name, recipe):
    (OUT / f"{name}.json").write_text(json.dumps(recipe, indent=2) + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, recipe in SOUNDS.items():
        write(name, recipe)
    for i, town in enumerate(TOWNS):
        write(f"music_town{i}", music(*town))


if __name__ == "__main__":
    main()
