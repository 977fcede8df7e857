"""Rebuilds a story's generated assets; run it through tools/content/build_assets.

Every output is a pure function of its source and the settings below, so a rebuild with nothing
changed leaves the committed files byte for byte as they were (fixed Ogg serial numbers, sox in
repeatable mode, no time stamps in the PNGs).
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

# The narrator. The narration-length check in tests/integration/sample_story_test.cpp predicts clip
# lengths from these settings; change them together.
VOICE = "en-us+f3"
RATE = 140  # words a minute
PITCH = 55
RATE_HZ = 22050
OGG_QUALITY = {"narration": "1", "music": "2", "ambience": "0"}
# Peak levels in dB below full scale. The narration comes out of the synthesiser near -3 dB with
# speech at about -20 dB RMS; the beds sit well under it, so the voice stays clear at the pages'
# own volumes (0.3 to 1).
MUSIC_PEAK = -15
AMBIENCE_PEAK = -18

# Art: source file -> (output sprite, width, height). Page pictures are drawn at 2045 px, the size
# whose half-scale copy fills the cube's face and whose mirrored copies tile around it exactly.
PAGE_SIZE = 2045


def fail(message):
    sys.stderr.write("build_assets: " + message + "\n")
    sys.exit(1)


def source_files(folder, extension):
    """(name without the extension, path) of each `extension` file in `folder`, by name; none when
    the folder is missing."""
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    return [(n[:-len(extension)], os.path.join(folder, n)) for n in names if n.endswith(extension)]


def run(args, **kw):
    try:
        subprocess.run(args, check=True, **kw)
    except subprocess.CalledProcessError as e:
        fail("%s failed with status %d" % (args[0], e.returncode))


# Intermediate sound files are float, so that mixing never clips before the final level is set;
# the files handed to the encoder are 16-bit.
FLOAT = ["-e", "floating-point", "-b", "32"]
PCM16 = ["-e", "signed-integer", "-b", "16"]


def encode_ogg(wav, out, quality):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run(["oggenc", "--quiet", "--serial", "1", "-q", quality, "-o", out, wav])


# --- narration --------------------------------------------------------------------------------

def pages_of(tree, found, where):
    """Collects (page name, subtitle) of every object in `tree` that carries a Page component."""
    if not isinstance(tree, dict):
        return
    for component in tree.get("components") or []:
        if isinstance(component, dict) and component.get("type") == "Page":
            name = tree.get("name")
            text = component.get("subtitleEnglish", "")
            if name in found and found[name][0] != text:
                fail("%s: page %s says something else than in %s; a page has one narration"
                     % (where, name, found[name][1]))
            found[name] = (text, where)
    for child in tree.get("children") or []:
        pages_of(child, found, where)


def story_pages(content):
    found = {}
    pages = os.path.join(content, "resources", "Pages")
    for _, path in source_files(pages, ".yaml"):
        pages_of(yaml.safe_load(open(path, encoding="utf-8")), found, path)
    scenes = os.path.join(content, "scenes")
    for _, path in source_files(scenes, ".yaml"):
        for tree in (yaml.safe_load(open(path, encoding="utf-8")) or {}).get("objects") or []:
            pages_of(tree, found, path)
    return found


def build_narration(content, only, work):
    pages = story_pages(content)
    for name in only:
        if name not in pages:
            fail("no page named %s in %s" % (name, content))
    for name, (text, where) in sorted(pages.items()):
        if only and name not in only:
            continue
        out = os.path.join(content, "resources", "Audio", name + ".ogg")
        if not text.strip():
            print("narration: %s has no subtitle text; no clip" % name)
            continue
        wav = os.path.join(work, name + ".wav")
        # The text goes in on standard input, never as an argument: a subtitle that starts with a
        # dash must not read as an option.
        run(["espeak-ng", "-v", VOICE, "-s", str(RATE), "-p", str(PITCH), "-w", wav, "--stdin"],
            input=text.encode("utf-8"))
        encode_ogg(wav, out, OGG_QUALITY["narration"])
        print("narration: %s (%s)" % (out, where))


# --- music ------------------------------------------------------------------------------------

NOTE = re.compile(r"^([A-G])(#|b)?(-?\d)$")
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(pitch, where):
    m = NOTE.match(pitch)
    if not m:
        fail("%s: '%s' is not a note (C4, F#5, Bb3) or 'rest'" % (where, pitch))
    n = SEMITONES[m.group(1)] + {"#": 1, "b": -1, None: 0}[m.group(2)] + 12 * (int(m.group(3)) + 1)
    return 440.0 * 2 ** ((n - 69) / 12.0)


def read_notes(path):
    """A .notes file: `tempo N`, then voices. `voice NAME WAVE VOLUME` starts a voice; each line
    after it is `PITCH[+PITCH...] BEATS` or `rest BEATS`. Every voice must last the same number of
    beats: that is the loop."""
    tempo, voices, current = None, [], None
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        # A comment starts a line or follows a space: '#' right after a note letter is a sharp.
        line = raw.strip()
        line = "" if line.startswith("#") else line.split(" #", 1)[0].strip()
        if not line:
            continue
        where = "%s:%d" % (path, number)
        words = line.split()
        if words[0] == "tempo" and len(words) == 2:
            tempo = float(words[1])
        elif words[0] == "voice" and len(words) == 4:
            current = {"wave": words[2], "volume": float(words[3]), "notes": [], "where": where}
            voices.append(current)
        elif len(words) == 2 and current is not None:
            pitches = [] if words[0] == "rest" else [frequency(p, where) for p in words[0].split("+")]
            current["notes"].append((pitches, float(words[1])))
        else:
            fail("%s: expected 'tempo N', 'voice NAME WAVE VOLUME' or 'PITCH BEATS'" % where)
    if not tempo or not voices:
        fail("%s: needs a tempo and at least one voice" % path)
    lengths = {sum(b for _, b in v["notes"]) for v in voices}
    if len(lengths) != 1:
        fail("%s: the voices last different numbers of beats: %s" % (path, sorted(lengths)))
    return tempo, voices, lengths.pop()


def render_voice(voice, tempo, work, tag):
    beat = 60.0 / tempo
    parts = []
    at = 0.0  # beats so far: notes start on whole samples counted from the start, so no rounding adds up
    for i, (pitches, beats) in enumerate(voice["notes"]):
        frames = round((at + beats) * beat * RATE_HZ) - round(at * beat * RATE_HZ)
        at += beats
        seconds = frames / float(RATE_HZ)
        part = os.path.join(work, "%s-%03d.wav" % (tag, i))
        if not pitches:
            run(["sox", "-R", "-n", "-r", str(RATE_HZ), "-c", "1"] + FLOAT + [part, "trim", "0", "%.9f" % seconds])
        else:
            tones = []
            for j, f in enumerate(pitches):
                tone = os.path.join(work, "%s-%03d-%d.wav" % (tag, i, j))
                # Each note dies away inside its own length, so nothing rings across the loop point.
                release = min(seconds * 0.6, 1.5)
                run(["sox", "-R", "-n", "-r", str(RATE_HZ), "-c", "1"] + FLOAT + [tone, "synth", "%.9f" % seconds,
                     voice["wave"], "%.3f" % f, "fade", "h", "0.02", "%.9f" % seconds, "%.6f" % release])
                tones.append(tone)
            if len(tones) == 1:
                shutil.move(tones[0], part)
            else:
                run(["sox", "-R", "-m"] + sum((["-v", "%.4f" % (1.0 / len(tones)), t] for t in tones), []) +
                    FLOAT + [part])
        parts.append(part)
    out = os.path.join(work, tag + ".wav")
    run(["sox", "-R"] + parts + FLOAT + [out, "vol", str(voice["volume"])])
    return out


def build_music(content, sources, work):
    folder = os.path.join(sources, "music")
    for track, path in source_files(folder, ".notes"):
        tempo, voices, beats = read_notes(path)
        rendered = [render_voice(v, tempo, work, "%s-%d" % (track, i)) for i, v in enumerate(voices)]
        once = os.path.join(work, track + "-once.wav")
        if len(rendered) == 1:
            shutil.copy(rendered[0], once)
        else:
            run(["sox", "-R", "-m"] + sum((["-v", "1", r] for r in rendered), []) + FLOAT + [once])
        # The echo of the loop's end belongs at its start: play it twice through the reverb and
        # keep the second time, so the clip joins itself without a seam.
        seconds = round(beats * 60.0 / tempo * RATE_HZ) / float(RATE_HZ)
        twice = os.path.join(work, track + "-twice.wav")
        looped = os.path.join(work, track + ".wav")
        run(["sox", "-R", once, once] + FLOAT + [twice])
        run(["sox", "-R", twice] + PCM16 + [looped, "reverb", "40", "50", "60", "trim", "%.9f" % seconds,
             "gain", "-n", str(MUSIC_PEAK)])
        out = os.path.join(content, "resources", "Audio", "Music", track + ".ogg")
        encode_ogg(looped, out, OGG_QUALITY["music"])
        print("music: %s (%d beats at %g a minute, %.1f s)" % (out, beats, tempo, seconds))


# --- ambience ---------------------------------------------------------------------------------

def read_recipe(path):
    """A .recipe file: `seconds N`, optionally `peak DB` (the loop's peak level, default
    AMBIENCE_PEAK), then one line of sox effects that makes N seconds of sound, with {seconds}
    where the length goes. Every modulation in it must complete whole periods in
    N seconds; the noise is joined to itself by a cross-fade (below)."""
    seconds, effects, peak = None, None, AMBIENCE_PEAK
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "seconds" and len(words) == 2 and seconds is None:
            seconds = float(words[1])
        elif words[0] == "peak" and len(words) == 2 and effects is None:
            peak = float(words[1])
        elif seconds is not None and effects is None and "{seconds}" in words:
            effects = words
        else:
            fail("%s:%d: expected 'seconds N', then one line of sox effects with {seconds}" % (path, number))
    if seconds is None or effects is None or seconds <= JOIN:
        fail("%s: needs 'seconds N' (more than %g) and a line of effects" % (path, JOIN))
    return seconds, effects, peak


JOIN = 1.0  # seconds of cross-fade where the loop meets itself


def build_ambience(content, sources, work):
    folder = os.path.join(sources, "ambience")
    for name, path in source_files(folder, ".recipe"):
        seconds, recipe, peak = read_recipe(path)
        raw = os.path.join(work, name + "-raw.wav")
        total = seconds + JOIN
        run(["sox", "-R", "-n", "-r", str(RATE_HZ), "-c", "1"] + FLOAT + [raw] +
            [w.replace("{seconds}", "%.6f" % total) for w in recipe])
        # out = the first `seconds` of raw, its first JOIN faded in over the JOIN that follows
        # `seconds`, faded out: the clip's last sample runs on into its first.
        head = os.path.join(work, name + "-head.wav")
        tail = os.path.join(work, name + "-tail.wav")
        body = os.path.join(work, name + "-body.wav")
        joined = os.path.join(work, name + "-joined.wav")
        looped = os.path.join(work, name + ".wav")
        run(["sox", "-R", raw] + FLOAT + [head, "trim", "0", str(JOIN), "fade", "q", str(JOIN)])
        run(["sox", "-R", raw] + FLOAT + [tail, "trim", str(seconds), str(JOIN), "fade", "q", "0", str(JOIN), str(JOIN)])
        run(["sox", "-R", raw] + FLOAT + [body, "trim", str(JOIN), str(seconds - JOIN)])
        run(["sox", "-R", "-m", "-v", "1", head, "-v", "1", tail] + FLOAT + [joined])
        run(["sox", "-R", joined, body] + PCM16 + [looped, "gain", "-n", str(peak)])
        out = os.path.join(content, "resources", "Audio", "Ambience", name + ".ogg")
        encode_ogg(looped, out, OGG_QUALITY["ambience"])
        print("ambience: %s (%g s)" % (out, seconds))


# --- sounds -----------------------------------------------------------------------------------

SOUND_PEAK = -6  # one-shot sounds (the splash's logo sound) play alone, louder than the beds


def build_sounds(content, sources, work):
    """Short one-shot sounds from sounds/*.recipe (the recipe form of the ambience, played once:
    no loop join), faded in and out so they start and end without a click."""
    folder = os.path.join(sources, "sounds")
    for name, path in source_files(folder, ".recipe"):
        seconds, recipe, peak = read_recipe(path)
        if peak == AMBIENCE_PEAK:  # the recipe names no level of its own
            peak = SOUND_PEAK
        raw = os.path.join(work, name + "-raw.wav")
        done = os.path.join(work, name + ".wav")
        run(["sox", "-R", "-n", "-r", str(RATE_HZ), "-c", "1"] + FLOAT + [raw] +
            [w.replace("{seconds}", "%.6f" % seconds) for w in recipe])
        run(["sox", "-R", raw] + PCM16 + [done, "fade", "q", "0.01", str(seconds), "0.3", "gain", "-n", str(peak)])
        out = os.path.join(content, "resources", "Audio", "Sounds", name + ".ogg")
        encode_ogg(done, out, OGG_QUALITY["music"])
        print("sound: %s (%g s)" % (out, seconds))


# --- art --------------------------------------------------------------------------------------

def svg_size(path):
    """The pixel size a drawing asks for: its root's width and height attributes."""
    head = open(path, encoding="utf-8").read(2000)
    m = re.search(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"', head, re.S)
    if not m:
        fail("%s: the <svg> element needs width and height in pixels" % path)
    return int(m.group(1)), int(m.group(2))


def build_art(content, sources, work):
    folder = os.path.join(sources, "art")
    for stem, src in source_files(folder, ".svg"):
        width, height = svg_size(src)
        out = os.path.join(content, "resources", "Sprites", stem + ".png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        png = os.path.join(work, stem + ".png")
        run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, src])
        run(["optipng", "-quiet", "-o2", "-strip", "all", png])
        shutil.copy(png, out)
        print("art: %s (%d x %d)" % (out, width, height))


def main():
    parser = argparse.ArgumentParser(prog="build_assets", description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(REPO, "content"),
                        help="the content folder to write into (default: the bundled content/)")
    parser.add_argument("--sources", default=HERE,
                        help="the folder with art/*.svg, music/*.notes and ambience/*.recipe "
                             "(default: tools/content)")
    parser.add_argument("kinds", nargs="*", help="narration [PAGE...] | music | ambience | sounds | art")
    args = parser.parse_args()

    kinds, pages = [], []
    for word in args.kinds:
        if word in ("narration", "music", "ambience", "sounds", "art"):
            kinds.append(word)
        elif kinds and kinds[-1] == "narration":
            pages.append(word)
        else:
            fail("unknown kind '%s'; kinds: narration, music, ambience, sounds, art" % word)
    kinds = kinds or ["narration", "music", "ambience", "sounds", "art"]
    if not os.path.isfile(os.path.join(args.content, "app.yaml")):
        fail("%s holds no app.yaml" % args.content)

    with tempfile.TemporaryDirectory(prefix="build_assets-") as work:
        if "narration" in kinds:
            build_narration(args.content, pages, work)
        if "music" in kinds:
            build_music(args.content, args.sources, work)
        if "ambience" in kinds:
            build_ambience(args.content, args.sources, work)
        if "sounds" in kinds:
            build_sounds(args.content, args.sources, work)
        if "art" in kinds:
            build_art(args.content, args.sources, work)


if __name__ == "__main__":
    main()
