"""Shared by the voice generator and its check: which languages speak, which keys they say,
how each of our codes maps to a synthesiser voice, and reading and writing our clips: Ogg
Vorbis, mono, at the synthesiser's own rate (the mixer converts them once, when it reads
them), encoded and decoded by vorbis-tools."""

import json
import math
import struct
import subprocess
import tempfile
import warnings
from array import array
from pathlib import Path

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    try:
        import audioop  # C speed for whole-buffer sums; Debian 12's Python has it
    except ImportError:  # later Pythons: the same in plain Python, only slower
        audioop = None

# The languages the game has a recording place for, in the game's order: the first 36, then the
# display languages that came later.
VOICE_LANGUAGES = [
    "EN", "RU", "DE", "FR", "ES", "PT", "ZH", "JA", "KO", "AR", "NL", "IT", "SV", "HI", "UK", "BE", "NO", "FI",
    "DA", "TR", "PL", "RO", "HU", "CS", "IN", "MS", "FA", "HE", "EL", "TH", "BG", "ET", "LA", "LT", "SH", "UR",
    "AF", "HR", "LV", "PT_BR", "SK", "SL", "SR", "VI", "ZH_TW",
]

# Our code -> espeak-ng voice, where the two differ. Chinese goes to the Mandarin voice that reads
# its own romanisation as pinyin: the plain "cmn" voice reads the tone digits of its pinyin as
# English numbers. It reads the traditional characters as well as the simplified ones.
ESPEAK_VOICE = {"EN": "en-us", "ZH": "cmn-latn-pinyin", "ZH_TW": "cmn-latn-pinyin", "NO": "nb", "IN": "id",
                "SH": "sr", "FR": "fr-fr", "ES": "es", "PT": "pt", "PT_BR": "pt-br"}

# Keys that are spoken, by prefix, and what they are.
SPOKEN_PREFIXES = {"STR_PICTURE_": "name", "STR_PRAISE_": "praise", "STR_STORY_": "story", "STR_TURN_": "turn",
                   "STR_COUNT_": "count"}
NAME_MAX_SECONDS = 2.0

RATE = 22050       # espeak-ng's own rate: nothing is resampled
CHANNELS = 1
EXTENSION = ".ogg"
# Vorbis quality (-1 to 10): 0 keeps synthesised speech clear at about 33 kbit/s, an eighth
# of the raw samples.
OGG_QUALITY = 0


def espeak_voice(code):
    return ESPEAK_VOICE.get(code, code.lower())


# Keys spoken one by one, and what they are.
SPOKEN_KEYS = {"STR_MEMORY_INSTRUCTIONS": "instruction"}


def spoken_kind(key):
    if key in SPOKEN_KEYS:
        return SPOKEN_KEYS[key]
    for prefix, kind in SPOKEN_PREFIXES.items():
        if key.startswith(prefix):
            return kind
    return None


def load_texts(lang_dirs, spelling_dirs=()):
    """{code: {key: text to speak}} for the voice languages, from the first folder that has the
    code. A spelling for the voice (SPELLING_DIR/CODE.json, same keys) replaces the shown text:
    the Japanese voice reads kana only, so a line with kanji is spoken from its kana spelling."""
    texts = {}
    for code in VOICE_LANGUAGES:
        for d in lang_dirs:
            p = Path(d) / f"{code}.json"
            if p.exists():
                data = json.loads(p.read_text(encoding="utf-8"))
                texts[code] = {k: v for k, v in data.items() if spoken_kind(k)}
                break
    for code, spellings in load_spellings(spelling_dirs).items():
        if code in texts:
            texts[code].update({k: v for k, v in spellings.items() if k in texts[code]})
    return texts


def load_spellings(spelling_dirs):
    """{code: {key: spelling}} from every CODE.json of the spelling folders."""
    out = {}
    for d in spelling_dirs:
        for p in sorted(Path(d).glob("*.json")):
            out.setdefault(p.stem, {}).update(json.loads(p.read_text(encoding="utf-8")))
    return out


def language_codes(lang_dirs):
    """Every code that has a language file in one of the folders."""
    return sorted({p.stem for d in lang_dirs for p in Path(d).glob("*.json")})


def spoken_keys(lang_dirs):
    """The spoken keys, as the English file lists them."""
    for d in lang_dirs:
        p = Path(d) / "EN.json"
        if p.exists():
            return [k for k in json.loads(p.read_text(encoding="utf-8")) if spoken_kind(k)]
    return []


def clip_path(out_dir, code, key):
    return Path(out_dir) / code / f"{key}{EXTENSION}"


def peak(data):
    """Largest absolute 16-bit sample of little-endian PCM bytes."""
    if audioop:
        return audioop.max(data, 2)
    a = array("h", data)
    return max((abs(v) for v in a), default=0)


def rms(data):
    if not data:
        return 0.0
    if audioop:
        return float(audioop.rms(data, 2))
    a = array("h", data)
    return math.sqrt(sum(v * v for v in a) / len(a))


def read_wav_bytes(path):
    """(rate, channels, bits, data bytes) of a 16-bit PCM WAV file."""
    return parse_wav(Path(path).read_bytes())


def parse_wav(raw):
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if not fmt or data is None:
        raise ValueError("no format or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag != 1 or bits != 16:
        raise ValueError(f"not 16-bit PCM (format {tag}, {bits} bits)")
    return rate, channels, bits, data[:len(data) // 2 * 2]


def write_wav(path, data, rate=RATE, channels=CHANNELS):
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * 2, channels * 2, 16)
    head += b"data" + struct.pack("<I", len(data))
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(".tmp")
    tmp.write_bytes(head + data)
    tmp.replace(path)


def write_ogg(path, data, rate=RATE, channels=CHANNELS):
    """16-bit PCM -> an Ogg Vorbis file. A fixed stream serial keeps the same clip the same
    file on every run."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(".tmp")
    with tempfile.TemporaryDirectory() as d:
        wav = Path(d) / "clip.wav"
        write_wav(wav, data, rate, channels)
        subprocess.run(["oggenc", "-Q", "-q", str(OGG_QUALITY), "--serial", "1885432177", "-o", str(tmp), str(wav)],
                       check=True, capture_output=True)
    tmp.replace(path)


def ogg_format(raw):
    """(rate, channels) from the Vorbis identification header on an Ogg file's first page."""
    if raw[:4] != b"OggS" or len(raw) < 27:
        raise ValueError("not an Ogg file")
    body = 27 + raw[26]
    ident = raw[body:body + 30]
    if len(ident) < 16 or ident[:7] != b"\x01vorbis":
        raise ValueError("not an Ogg Vorbis stream")
    channels = ident[11]
    rate = struct.unpack("<I", ident[12:16])[0]
    return rate, channels


def read_ogg(path):
    """(rate, channels, bits, data bytes) of an Ogg Vorbis file, decoded to 16-bit PCM."""
    rate, channels = ogg_format(Path(path).read_bytes())
    done = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", str(path)],
                          capture_output=True)
    if done.returncode != 0:
        raise ValueError("oggdec could not decode it: " + done.stderr.decode(errors="replace").strip())
    data = done.stdout
    return rate, channels, 16, data[:len(data) // 2 * 2]
