// pairs_synth: renders every sound effect and both music loops of Castle Pairs.
//
//   pairs_synth OUTDIR   ->  OUTDIR/sounds/*.wav, OUTDIR/music/*.ogg
//
// The sounds are built from code at build time instead of being shipped as
// recordings, so they can be tuned in one place and always match each other
// in loudness and character. The players are small children, so everything
// is soft on purpose: sine-based voices, smooth attacks and releases, gentle
// low-pass filtering and no buzzer-like sound for a wrong move.
//
// Effects: 16-bit PCM, stereo (both channels alike), 44100 Hz: the mixer's own format, so the
// game loads them without converting them. Music: Ogg Vorbis, mono, 44100 Hz, which the game
// streams instead of holding whole tracks in memory. Deterministic (fixed noise seeds).

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate));
}

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------
// Building blocks
// ---------------------------------------------------------------------------

// Table lookup keeps the music fast; with linear interpolation the error is
// around -130 dB, far below 16-bit resolution.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(2.0 * kPi * i / kSize);
  }
  // Phase in cycles; any value, negative included.
  double operator()(double cycles) const {
    const double x = (cycles - std::floor(cycles)) * kSize;
    const int i = std::min(static_cast<int>(x), kSize - 1);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }
  // Phase already in [0, 1): the hot path of every oscillator.
  double wrapped(double phase) const {
    const double x = phase * kSize;
    const int i = std::min(static_cast<int>(x), kSize - 1);
    return table_[i] + (table_[i + 1] - table_[i]) * (x - i);
  }

 private:
  static constexpr int kSize = 4096;
  std::array<double, kSize + 1> table_{};
};

const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Half-cosine 0 -> 1: no corner at either end, so fades never click.
double smoothRamp(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// xorshift32: tiny, and identical on every platform, unlike std distributions.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  double operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }
  double uniform(double lo, double hi) { return lo + (hi - lo) * 0.5 * ((*this)() + 1.0); }

 private:
  std::uint32_t state_;
};

class OnePole {
 public:
  explicit OnePole(double hz) : a_(1.0 - std::exp(-2.0 * kPi * hz / kRate)) {}
  double operator()(double x) { return z_ += a_ * (x - z_); }

 private:
  double a_;
  double z_ = 0.0;
};

// State-variable filter (trapezoidal form): stays stable while its cutoff
// sweeps, which the paper swish relies on.
class Svf {
 public:
  void set(double hz, double q) {
    const double g = std::tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Band-pass with unity gain at the centre frequency.
  double bandpass(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return k_ * v1;
  }

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// ---------------------------------------------------------------------------
// Voices
// ---------------------------------------------------------------------------

struct Partial {
  double ratio;       // frequency relative to the note
  double amp;
  double decay = 0;   // exponential time constant in seconds; 0 = sustained
  double fm = 0;      // FM index at the strike; fades with Patch::fmDecay
};

struct Patch {
  std::vector<Partial> partials;
  double attack = 0.005;
  double release = 0.08;
  double ring = 0;           // in music, struck voices sound at least this long
  double fmRatio = 0;        // modulator frequency relative to the note
  double fmDecay = 0.1;
  double detuneCents = 0;    // > 0 adds a sharp and a flat copy (chorus warmth)
  double vibratoHz = 0;
  double vibratoCents = 0;
  double glideCents = 0;     // pitch drift across the held part of the note
  double bend = 1;           // starting pitch multiple, settling to 1
  double bendTime = 0.02;
  double lowpassHz = 0;
};

double midiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Renders one note: `gate` seconds held, then the patch's release. The
// result starts and ends at exactly zero.
Buffer renderNote(const Patch& p, double freq, double gate, double velocity) {
  const std::size_t gateN = samplesFor(gate);
  const std::size_t relN = std::max<std::size_t>(1, samplesFor(p.release));
  const std::size_t n = gateN + relN;
  const std::size_t attN = std::max<std::size_t>(1, samplesFor(p.attack));
  Buffer out(n, 0.0);

  // Pitch movement is shared by all partials so they stay locked together.
  const bool moving = p.vibratoCents != 0 || p.glideCents != 0 || p.bend != 1;
  Buffer pitch;
  if (moving) {
    pitch.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Vibrato eases in, as a singer's would; an instant wobble sounds nervous.
      const double cents = p.vibratoCents * std::sin(2.0 * kPi * p.vibratoHz * t) * smoothRamp(t / 0.15) +
                           p.glideCents * std::min(1.0, t / std::max(gate, 1e-3));
      pitch[i] = std::pow(2.0, cents / 1200.0) * (1.0 + (p.bend - 1.0) * std::exp(-t / p.bendTime));
    }
  }

  struct Copy {
    double mul, weight;
  };
  std::vector<Copy> copies{{1.0, 1.0}};
  if (p.detuneCents > 0) {
    const double d = std::pow(2.0, p.detuneCents / 1200.0);
    copies = {{1.0, 0.5}, {d, 0.25}, {1.0 / d, 0.25}};
  }

  const double guard = 0.45 * kRate;  // keep every component clear of Nyquist
  for (const Partial& part : p.partials) {
    for (const Copy& copy : copies) {
      const double f = freq * part.ratio * copy.mul;
      if (f * std::max(1.0, p.bend) >= guard) continue;
      const double fmHz = freq * p.fmRatio;
      double index = part.fm;
      if (index > 0 && fmHz > 0) {
        // Sidebands reach about f + (index + 1) * fmHz; tame the index for high notes.
        index = std::min(index, std::max(0.0, (guard - f) / fmHz - 1.0));
      }
      const double indexMul = std::exp(-1.0 / (p.fmDecay * kRate));
      const double decayMul = part.decay > 0 ? std::exp(-1.0 / (part.decay * kRate)) : 1.0;
      const double inc = f / kRate;
      const double modInc = fmHz / kRate;
      double amp = part.amp * copy.weight;
      double phase = 0.0;
      double modPhase = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double m = moving ? pitch[i] : 1.0;
        double s;
        if (index > 1e-4) {
          s = sine()(phase + index * sine()(modPhase) / (2.0 * kPi));
          index *= indexMul;
          modPhase += modInc * m;
          if (modPhase >= 1.0) modPhase -= 1.0;
        } else {
          s = sine().wrapped(phase);
        }
        out[i] += amp * s;
        phase += inc * m;
        if (phase >= 1.0) phase -= 1.0;
        amp *= decayMul;
        if (amp < 1e-6) break;  // inaudible; saves most of the work on struck voices
      }
    }
  }

  for (std::size_t i = 0; i < n; ++i) {
    double env = 1.0;
    if (i < attN) env *= smoothRamp(static_cast<double>(i) / attN);
    if (i >= gateN) env *= smoothRamp(static_cast<double>(n - i) / relN);
    out[i] *= env * velocity;
  }
  if (p.lowpassHz > 0) {
    OnePole lp(p.lowpassHz);
    for (double& v : out) v = lp(v);
  }
  return out;
}

// --- the instruments ------------------------------------------------------

Patch marimba() {
  Patch p;
  // Tuned bars: the strong overtone two octaves up, a faint one higher still,
  // both dying quickly so the note settles into a round, woody sine.
  p.partials = {{1.0, 1.0, 0.42}, {3.98, 0.28, 0.07}, {9.3, 0.05, 0.02}};
  p.attack = 0.002;
  p.release = 0.12;
  p.ring = 1.3;
  p.lowpassHz = 5000;
  return p;
}

Patch celesta() {
  Patch p;
  // FM 1:3 gives a bright, purely harmonic strike that fades to a sine.
  p.partials = {{1.0, 1.0, 0.55, 1.1}, {2.0, 0.12, 0.25}};
  p.fmRatio = 3.0;
  p.fmDecay = 0.10;
  p.attack = 0.003;
  p.release = 0.15;
  p.ring = 1.5;
  p.lowpassHz = 6000;
  return p;
}

Patch softBell() {
  Patch p;
  // A slightly inharmonic modulator (1:3.5) gives a bell shimmer; kept light
  // and long so it floats rather than rings out.
  p.partials = {{1.0, 1.0, 0.9, 0.7}, {2.0, 0.10, 0.4}};
  p.fmRatio = 3.5;
  p.fmDecay = 0.25;
  p.attack = 0.006;
  p.release = 0.25;
  p.ring = 2.2;
  p.lowpassHz = 4500;
  return p;
}

Patch glock() {
  Patch p;
  p.partials = {{1.0, 1.0, 0.5}, {2.76, 0.22, 0.12}, {5.40, 0.06, 0.05}};
  p.attack = 0.0015;
  p.release = 0.1;
  p.ring = 1.2;
  p.lowpassHz = 7000;
  return p;
}

Patch kalimba() {
  Patch p;
  p.partials = {{1.0, 1.0, 0.35}, {2.0, 0.06, 0.15}, {5.9, 0.10, 0.03}};
  p.attack = 0.001;
  p.release = 0.08;
  p.ring = 1.0;
  p.lowpassHz = 6000;
  return p;
}

Patch harp() {
  Patch p;
  p.partials = {{1.0, 1.0, 0.6}, {2.0, 0.35, 0.25}, {3.0, 0.14, 0.12}, {4.0, 0.05, 0.07}};
  p.attack = 0.003;
  p.release = 0.2;
  p.ring = 1.2;
  p.lowpassHz = 3200;
  return p;
}

Patch softBrass() {
  Patch p;
  // A low-passed harmonic series with a slow-ish attack: the friendly end of a horn.
  p.partials = {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.2}, {4.0, 0.08}, {5.0, 0.03}};
  p.attack = 0.025;
  p.release = 0.18;
  p.vibratoHz = 5.2;
  p.vibratoCents = 7;
  p.lowpassHz = 2200;
  return p;
}

Patch pad() {
  Patch p;
  p.partials = {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}, {4.0, 0.04}};
  p.detuneCents = 6;
  p.attack = 0.5;
  p.release = 0.9;
  p.lowpassHz = 1400;
  return p;
}

Patch bass() {
  Patch p;
  // Plucked and round; the overtones let small speakers suggest the low note.
  p.partials = {{1.0, 1.0, 1.2}, {2.0, 0.3, 0.5}, {3.0, 0.08, 0.25}};
  p.attack = 0.01;
  p.release = 0.15;
  p.lowpassHz = 800;
  return p;
}

// ---------------------------------------------------------------------------
// Notes, chords and tunes in text form
// ---------------------------------------------------------------------------

int pitchClass(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::runtime_error(std::string("bad note letter '") + letter + "'");
  }
}

// Reads a leading note letter with an optional # or b; returns characters used.
std::size_t readPitchClass(const std::string& s, int& pc) {
  if (s.empty()) throw std::runtime_error("empty note name");
  pc = pitchClass(s[0]);
  std::size_t used = 1;
  if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
    pc += s[1] == '#' ? 1 : -1;
    used = 2;
  }
  pc = (pc + 12) % 12;
  return used;
}

// "C4" is middle C (MIDI 60).
int note(const std::string& name) {
  int pc = 0;
  const std::size_t used = readPitchClass(name, pc);
  const std::string octave = name.substr(used);
  if (octave.empty() || !std::all_of(octave.begin(), octave.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::runtime_error("bad note name '" + name + "'");
  return (std::stoi(octave) + 1) * 12 + pc;
}

struct Chord {
  int root;  // pitch class
  std::array<int, 3> intervals;
};

std::vector<Chord> parseChords(const std::string& text) {
  std::vector<Chord> chords;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    int pc = 0;
    const std::size_t used = readPitchClass(token, pc);
    const std::string quality = token.substr(used);
    if (quality != "" && quality != "m") throw std::runtime_error("bad chord '" + token + "'");
    chords.push_back({pc, {0, quality == "m" ? 3 : 4, 7}});
  }
  return chords;
}

// The lowest MIDI note of pitch class pc at or above `low`.
int placeAbove(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

struct TuneNote {
  double beat;  // from the start of the tune
  int midi;
  double beats;
};

struct Tune {
  std::vector<TuneNote> notes;
  int bars = 0;
};

// Tokens are NOTE:EIGHTHS or r:EIGHTHS, bars separated by '|'. Every bar
// must add up exactly, so a typo cannot silently shift the rest of the song.
Tune parseTune(const std::string& text, int beatsPerBar) {
  Tune tune;
  const int eighthsPerBar = beatsPerBar * 2;
  int inBar = 0;
  int total = 0;
  auto closeBar = [&] {
    if (inBar != eighthsPerBar) {
      throw std::runtime_error("bar " + std::to_string(tune.bars + 1) + " of tune \"" + text + "\" has " +
                               std::to_string(inBar) + " eighths, expected " + std::to_string(eighthsPerBar));
    }
    ++tune.bars;
    inBar = 0;
  };
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == "|") {
      closeBar();
      continue;
    }
    const std::size_t colon = token.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad tune token '" + token + "'");
    const std::string name = token.substr(0, colon);
    const int eighths = std::stoi(token.substr(colon + 1));
    if (eighths <= 0) throw std::runtime_error("bad length in '" + token + "'");
    if (name != "r") tune.notes.push_back({total * 0.5, note(name), eighths * 0.5});
    inBar += eighths;
    total += eighths;
  }
  closeBar();
  return tune;
}

// ---------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------

// A loop buffer: anything that rings past the end is wrapped to the start,
// so the seam sounds like every other bar line.
class Loop {
 public:
  Loop(double bpm, int beatsPerBar, int bars) : beatSeconds_(60.0 / bpm) {
    const double perBar = beatsPerBar * beatSeconds_ * kRate;
    if (std::fabs(perBar - std::round(perBar)) > 1e-9)
      throw std::runtime_error("tempo gives a bar that is not a whole number of samples");
    mix_.assign(static_cast<std::size_t>(std::llround(perBar)) * bars, 0.0);
  }

  double beatSeconds() const { return beatSeconds_; }

  // Struck voices get at least their natural ring, whatever the written length.
  void play(const Patch& p, double beat, int midi, double beats, double velocity) {
    playFor(p, beat, midi, std::max(beats * beatSeconds_, p.ring), velocity);
  }

  void playFor(const Patch& p, double beat, int midi, double gateSeconds, double velocity) {
    // Songs repeat the same notes a lot; rendering each distinct one once
    // keeps the whole build fast.
    const auto key = std::make_tuple(&p, midi, samplesFor(gateSeconds));
    auto found = cache_.find(key);
    if (found == cache_.end()) found = cache_.emplace(key, renderNote(p, midiHz(midi), gateSeconds, 1.0)).first;
    const Buffer& v = found->second;
    const std::size_t n = mix_.size();
    const std::size_t start = samplesFor(beat * beatSeconds_) % n;
    for (std::size_t i = 0; i < v.size(); ++i) mix_[(start + i) % n] += velocity * v[i];
  }

  Buffer& mix() { return mix_; }

 private:
  double beatSeconds_;
  Buffer mix_;
  std::map<std::tuple<const Patch*, int, std::size_t>, Buffer> cache_;
};

// A small plate-like reverb (parallel damped combs into all-passes). It is
// run over the loop twice and only the second pass kept: by then the tail of
// the last bar is already decaying inside the first, just as when looping.
void loopReverb(Buffer& x, double wet) {
  struct Comb {
    std::vector<double> buf;
    std::size_t i = 0;
    double store = 0;
    double tick(double in) {
      const double y = buf[i];
      store = y * 0.7 + store * 0.3;  // damping: the tail darkens as it fades
      buf[i] = in + store * 0.8;
      if (++i == buf.size()) i = 0;
      return y;
    }
  };
  struct Allpass {
    std::vector<double> buf;
    std::size_t i = 0;
    double tick(double in) {
      const double b = buf[i];
      buf[i] = in + b * 0.5;
      if (++i == buf.size()) i = 0;
      return b - in;
    }
  };
  std::vector<Comb> combs;
  for (std::size_t len : {557u, 593u, 641u, 677u, 709u, 743u}) combs.push_back({Buffer(len, 0.0)});
  std::vector<Allpass> allpasses;
  for (std::size_t len : {277u, 211u, 173u}) allpasses.push_back({Buffer(len, 0.0)});

  auto process = [&](double in) {
    double y = 0;
    for (Comb& c : combs) y += c.tick(in * 0.05);
    for (Allpass& a : allpasses) y = a.tick(y);
    return y;
  };
  for (double v : x) process(v);
  for (double& v : x) v += wet * process(v);
}

struct Section {
  const char* chords;
  const char* tune;
  const Patch* lead;
  double leadVelocity;
  const Patch* echo = nullptr;  // optional second voice doubling the tune
  int echoShift = 0;
  double echoVelocity = 0;
  bool arpeggio = true;
};

struct BassHit {
  double beat;
  int tone;  // index into the chord: 0 root, 2 fifth
  double beats;
};

struct Style {
  double bpm;
  int beatsPerBar;
  Patch padVoice;
  double padVelocity;
  int padLow;
  Patch bassVoice;
  double bassVelocity;
  int bassLow;
  std::vector<BassHit> bassHits;
  Patch arpVoice;
  double arpVelocity;
  int arpLow;
  std::vector<int> arpSteps;  // chord tones counted upwards from the root, one per eighth
  double reverb;
};

Buffer renderSong(const Style& style, const std::vector<Section>& form) {
  int bars = 0;
  for (const Section& s : form) bars += static_cast<int>(parseChords(s.chords).size());
  Loop loop(style.bpm, style.beatsPerBar, bars);
  const int bpb = style.beatsPerBar;
  const double barSeconds = bpb * loop.beatSeconds();

  int bar = 0;
  for (const Section& s : form) {
    const std::vector<Chord> chords = parseChords(s.chords);
    const Tune tune = parseTune(s.tune, bpb);
    if (tune.bars != static_cast<int>(chords.size()))
      throw std::runtime_error(std::string("tune and chords differ in length: ") + s.chords);

    const double sectionBeat = bar * bpb;
    // High bells and mallets carry further than low ones; easing them off
    // (about 2 dB an octave above C5) keeps the top of the tune from poking out.
    auto touch = [](int midi) { return std::pow(10.0, -2.0 * std::max(0, midi - 72) / 12.0 / 20.0); };
    for (const TuneNote& n : tune.notes) {
      // A lighter touch off the downbeat keeps the tune lilting rather than mechanical.
      const double accent = std::fmod(n.beat, bpb) == 0.0 ? 1.0 : 0.85;
      loop.play(*s.lead, sectionBeat + n.beat, n.midi, n.beats, s.leadVelocity * accent * touch(n.midi));
      if (s.echo) {
        const int midi = n.midi + s.echoShift;
        loop.play(*s.echo, sectionBeat + n.beat, midi, n.beats, s.echoVelocity * accent * touch(midi));
      }
    }

    for (const Chord& chord : chords) {
      const double barBeat = bar * bpb;
      // The last bar thins out and lets its sustained voices finish, so the
      // loop seam sits in a quiet breath.
      const bool closing = bar == bars - 1;

      const double padGate = closing ? barSeconds - style.padVoice.release : barSeconds;
      for (int interval : chord.intervals)
        loop.playFor(style.padVoice, barBeat, placeAbove((chord.root + interval) % 12, style.padLow), padGate,
                     style.padVelocity);

      const int bassRoot = placeAbove(chord.root, style.bassLow);
      for (const BassHit& hit : style.bassHits) {
        if (closing && hit.beat > 0) continue;
        loop.play(style.bassVoice, barBeat + hit.beat, bassRoot + chord.intervals[hit.tone], hit.beats,
                  style.bassVelocity);
      }

      if (s.arpeggio) {
        const int root = placeAbove(chord.root, style.arpLow);
        const std::size_t steps = closing ? style.arpSteps.size() / 2 : style.arpSteps.size();
        for (std::size_t k = 0; k < steps; ++k) {
          const int step = style.arpSteps[k];
          const int midi = root + chord.intervals[step % 3] + 12 * (step / 3);
          loop.play(style.arpVoice, barBeat + 0.5 * k, midi, 0.5, style.arpVelocity * (k == 0 ? 1.0 : 0.8));
        }
      }
      ++bar;
    }
  }

  Buffer& mix = loop.mix();
  loopReverb(mix, style.reverb);
  return mix;
}

Buffer menuTheme() {
  // Cheerful, 120 bpm in C: two tunes (A, B), each with variations, so the
  // 64-second loop never repeats a phrase note for note more than once.
  const char* tuneA = "E5:2 G5:2 C6:2 G5:2 | A5:2 C6:2 E5:4 | F5:2 A5:2 C6:2 A5:2 | G5:3 F5:1 E5:2 D5:2";
  const char* tuneA2 = "E5:2 G5:2 C6:2 D6:2 | E6:2 D6:2 C6:2 A5:2 | F5:1 G5:1 A5:2 C6:2 A5:2 | G5:6 r:2";
  const char* tuneA3 = "E5:1 F5:1 G5:2 C6:2 G5:1 E5:1 | A5:1 B5:1 C6:2 E6:2 C6:2 | A5:2 F5:2 C6:2 A5:2 | B5:2 D6:2 G5:4";
  const char* tuneB = "A5:2 A5:1 G5:1 F5:2 A5:2 | G5:2 G5:1 F5:1 D5:4 | E5:2 G5:2 B5:2 G5:2 | C6:2 B5:2 A5:4";
  const char* tuneB2 = "C6:2 A5:1 G5:1 F5:2 C6:2 | B5:2 G5:1 A5:1 B5:4 | G5:2 B5:2 E6:2 B5:2 | A5:2 C6:2 A5:4";
  const char* turn = "F5:2 A5:2 D6:2 C6:2 | B5:2 D6:2 G5:4 | C6:2 G5:2 E5:2 G5:2 | G5:2 F5:2 E5:2 D5:2";
  const char* ending = "F5:2 A5:2 D6:2 C6:2 | B5:2 D6:2 G5:4 | E5:2 G5:2 C6:2 E6:2 | D6:2 B5:2 G5:4";

  const Patch mar = marimba();
  const Patch cel = celesta();
  const std::vector<Section> form = {
      {"C Am F G", tuneA, &mar, 0.9, nullptr, 0, 0, false},
      {"C Am F G", tuneA2, &mar, 0.9},
      {"F G Em Am", tuneB, &mar, 0.9},
      {"Dm G C G", turn, &mar, 0.9},
      {"C Am F G", tuneA3, &cel, 0.8},
      {"C Am F G", tuneA2, &cel, 0.75, &mar, -12, 0.45},
      {"F G Em Am", tuneB2, &mar, 0.85, &cel, 12, 0.2},
      {"Dm G C G", ending, &mar, 0.9},
  };
  const Style style{120, 4,
                    pad(), 0.16, 55,
                    bass(), 0.5, 40, {{0, 0, 1.5}, {2, 2, 1.5}},
                    harp(), 0.22, 48, {0, 2, 3, 4, 3, 2, 3, 2},
                    0.3};  // reverb about 15 dB under the dry sound: a room, not a hall
  return renderSong(style, form);
}

Buffer gameTheme() {
  // A lullaby: 72 bpm waltz in F, soft bells over a warm pad and a rocking
  // harp, leaving plenty of room for the game's own sounds.
  const char* tuneL1 = "A5:4 C6:2 | A5:4 F5:2 | G5:2 A5:2 Bb5:2 | G5:6";
  const char* tuneL2 = "A5:4 C6:2 | E6:4 C6:2 | D6:2 C6:2 Bb5:2 | C6:6";
  const char* tuneL2b = "A5:2 G5:2 C6:2 | E6:4 D6:1 C6:1 | D6:2 C6:2 Bb5:2 | G5:6";
  const char* tuneL3 = "D6:4 A5:2 | C6:4 A5:2 | Bb5:2 A5:2 G5:2 | A5:6";
  const char* tuneL3b = "D6:2 E6:1 D6:1 A5:2 | C6:4 E6:2 | D6:2 C6:2 Bb5:2 | A5:6";
  const char* turn = "G5:2 Bb5:2 D6:2 | C6:4 E5:2 | F5:6 | r:2 E5:2 G5:2";
  const char* ending = "G5:2 Bb5:2 D6:2 | C6:4 E5:2 | F5:6 | r:6";

  const Patch bell = softBell();
  Patch warmMarimba = marimba();
  warmMarimba.lowpassHz = 2500;
  const std::vector<Section> form = {
      {"F Dm Gm C", tuneL1, &bell, 0.6, nullptr, 0, 0, false},
      {"F Am Bb C", tuneL2, &bell, 0.6},
      {"Dm Am Bb F", tuneL3, &bell, 0.6},
      {"Gm C F C", turn, &bell, 0.6},
      {"F Dm Gm C", tuneL1, &warmMarimba, 0.55, &bell, 12, 0.15},
      {"F Am Bb C", tuneL2b, &warmMarimba, 0.55, &bell, 12, 0.15},
      {"Dm Am Bb F", tuneL3b, &bell, 0.6},
      {"Gm C F C", ending, &bell, 0.6},
  };
  const Style style{72, 3,
                    pad(), 0.3, 53,
                    bass(), 0.35, 36, {{0, 0, 2.5}},
                    harp(), 0.18, 48, {0, 2, 3, 4, 3, 2},
                    0.55};  // about 10 dB under: dreamier, still clear
  return renderSong(style, form);
}

// ---------------------------------------------------------------------------
// Sound effects
// ---------------------------------------------------------------------------

void mixAt(Buffer& dst, const Buffer& src, double atSeconds, double gain = 1.0) {
  const std::size_t start = samplesFor(atSeconds);
  for (std::size_t i = 0; i < src.size() && start + i < dst.size(); ++i) dst[start + i] += gain * src[i];
}

// A note struck at `at` that has fully faded by `until`.
void strike(Buffer& dst, const Patch& p, double at, const char* name, double velocity, double until) {
  const double gate = until - at - p.release;
  if (gate <= 0) throw std::runtime_error(std::string("note ") + name + " has no room to sound");
  mixAt(dst, renderNote(p, midiHz(note(name)), gate, velocity), at);
}

Buffer flip() {
  // A card turning over: a short swish of paper-like noise whose brightness
  // rises as the card turns, then a quiet tick as it lands.
  const double length = 0.12;
  Buffer out(samplesFor(length), 0.0);
  Noise noise(0x5EED0001u);
  Svf band;
  // Two gentle low-passes: soft paper, not hiss.
  OnePole soften(3800), soften2(3800);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) / out.size();
    band.set(700.0 * std::pow(3.6, x), 0.9);
    const double env = x < 0.3 ? smoothRamp(x / 0.3) : smoothRamp((1.0 - x) / 0.7);
    out[i] = soften2(soften(band.bandpass(noise()) * env));
  }
  Patch tick;
  tick.partials = {{1.0, 1.0, 0.012}, {2.3, 0.3, 0.005}};
  tick.attack = 0.0015;
  tick.release = 0.02;
  tick.lowpassHz = 3000;
  mixAt(out, renderNote(tick, 1300, 0.02, 0.35), 0.072);
  return out;
}

Buffer wrongPair() {
  // "Oh-oh", sung softly: a falling minor third on a hollow, ocarina-like
  // voice, the second note sighing a little lower. Sympathetic, not a verdict.
  Patch voice;
  voice.partials = {{1.0, 1.0}, {2.0, 0.32}, {3.0, 0.12}};
  voice.attack = 0.02;
  voice.release = 0.09;
  voice.vibratoHz = 5;
  voice.vibratoCents = 8;
  voice.lowpassHz = 1600;
  Buffer out(samplesFor(0.42), 0.0);
  mixAt(out, renderNote(voice, midiHz(note("C4")), 0.12, 1.0), 0.0);
  voice.glideCents = -35;
  mixAt(out, renderNote(voice, midiHz(note("A3")), 0.17, 0.9), 0.15);
  return out;
}

Buffer wrongTap() {
  // A muted wooden knock whose pitch drops as it dies: "that one's already open".
  Patch bonk;
  bonk.partials = {{1.0, 1.0, 0.045}, {2.3, 0.35, 0.012}};
  bonk.bend = 1.6;
  bonk.bendTime = 0.02;
  bonk.attack = 0.002;
  bonk.release = 0.03;
  bonk.lowpassHz = 1400;
  Buffer out(samplesFor(0.15), 0.0);
  mixAt(out, renderNote(bonk, midiHz(note("G3")), 0.115, 1.0), 0.0);
  return out;
}

// Four different rewards so finding pairs stays fresh; all major, all
// rising, each in its own key and timbre.
Buffer correct1() {
  // Marimba, C major arpeggio.
  const Patch p = marimba();
  Buffer out(samplesFor(0.5), 0.0);
  const char* notes[] = {"C5", "E5", "G5", "C6"};
  for (int k = 0; k < 4; ++k) strike(out, p, 0.07 * k, notes[k], k == 3 ? 1.0 : 0.8, 0.5);
  return out;
}

Buffer correct2() {
  // Celesta, F major, a little slower and ending on a held octave.
  const Patch p = celesta();
  Buffer out(samplesFor(0.55), 0.0);
  const char* notes[] = {"F5", "A5", "C6"};
  for (int k = 0; k < 3; ++k) strike(out, p, 0.08 * k, notes[k], 0.8, 0.55);
  strike(out, p, 0.24, "F6", 0.55, 0.55);
  strike(out, marimba(), 0.24, "F5", 0.5, 0.55);
  return out;
}

Buffer correct3() {
  // Glockenspiel, G major, quick sparkly run.
  const Patch p = glock();
  Buffer out(samplesFor(0.45), 0.0);
  const char* notes[] = {"D5", "G5", "B5", "D6"};
  for (int k = 0; k < 4; ++k) strike(out, p, 0.055 * k, notes[k], k == 3 ? 0.9 : 0.7, 0.45);
  strike(out, marimba(), 0.165, "G4", 0.45, 0.45);
  return out;
}

Buffer correct4() {
  // Kalimba "ding-ding-DING" in D, the last one a chord, over a soft marimba root.
  const Patch p = kalimba();
  Buffer out(samplesFor(0.55), 0.0);
  strike(out, p, 0.0, "D5", 0.7, 0.55);
  strike(out, p, 0.09, "A5", 0.7, 0.55);
  strike(out, p, 0.18, "F#5", 0.6, 0.55);
  strike(out, p, 0.18, "D6", 0.9, 0.55);
  strike(out, marimba(), 0.18, "D4", 0.5, 0.55);
  return out;
}

Buffer victory() {
  // A little fanfare: "ta-ta-ta-taa, ta-TAAA" on soft horns doubled by
  // marimba, a full C major chord, and a few bell sparkles as it fades.
  const double length = 1.9;
  Buffer out(samplesFor(length), 0.0);
  const Patch horn = softBrass();
  const Patch mar = marimba();
  const Patch sparkle = glock();

  struct Step {
    double at;
    const char* name;
    double hold;
  };
  const Step tune[] = {{0.00, "C5", 0.08}, {0.10, "E5", 0.08}, {0.20, "G5", 0.08},
                       {0.30, "C6", 0.22}, {0.58, "G5", 0.08}};
  for (const Step& s : tune) {
    mixAt(out, renderNote(horn, midiHz(note(s.name)), s.hold, 0.6), s.at);
    mixAt(out, renderNote(mar, midiHz(note(s.name)), 0.5, 0.45), s.at);
  }

  const double chordAt = 0.70;
  const double chordEnd = length - 0.02;
  for (const char* name : {"C4", "E4", "G4", "C5", "E5"})
    mixAt(out, renderNote(horn, midiHz(note(name)), chordEnd - chordAt - horn.release, 0.32), chordAt);
  strike(out, mar, chordAt, "C6", 0.6, chordEnd);
  strike(out, bass(), chordAt, "C3", 0.6, chordEnd);

  Noise rng(0x5EED0002u);
  const char* bright[] = {"C6", "D6", "E6", "G6", "A6", "C7"};
  for (int k = 0; k < 9; ++k) {
    const double at = 0.85 + 0.08 * k + rng.uniform(0.0, 0.04);
    strike(out, sparkle, at, bright[static_cast<int>(rng.uniform(0.0, 5.999))], rng.uniform(0.10, 0.2), chordEnd);
  }

  // The horns swell to the end of the chord then fade out together.
  const std::size_t fadeFrom = samplesFor(1.35);
  for (std::size_t i = fadeFrom; i < out.size(); ++i)
    out[i] *= smoothRamp(static_cast<double>(out.size() - i) / (out.size() - fadeFrom));
  return out;
}

Buffer newRound() {
  // Cards being riffled (soft ticks) under a rising harp glissando that
  // lands on a bright, held "ta-da".
  const double length = 0.55;
  Buffer out(samplesFor(length), 0.0);
  Noise noise(0x5EED0003u);
  for (int k = 0; k < 8; ++k) {
    Buffer tick(samplesFor(0.012), 0.0);
    Svf band;
    band.set(2200 + 150 * k, 1.5);
    for (std::size_t i = 0; i < tick.size(); ++i) {
      const double x = static_cast<double>(i) / tick.size();
      tick[i] = band.bandpass(noise()) * smoothRamp(x / 0.2) * smoothRamp((1.0 - x) / 0.8);
    }
    mixAt(out, tick, 0.028 * k, 0.18);
  }
  const Patch p = harp();
  const char* gliss[] = {"G4", "A4", "C5", "D5", "E5", "G5", "A5"};
  for (int k = 0; k < 7; ++k) strike(out, p, 0.03 * k, gliss[k], 0.45 + 0.05 * k, length);
  const double taDa = 0.23;
  strike(out, celesta(), taDa, "C6", 0.8, length);
  strike(out, celesta(), taDa, "E5", 0.4, length);
  strike(out, celesta(), taDa, "G5", 0.4, length);
  return out;
}

Buffer button() {
  // A soft "pop": a short sine blip whose pitch springs up as it starts.
  Patch pop;
  pop.partials = {{1.0, 1.0, 0.014}, {2.0, 0.12, 0.006}};
  pop.bend = 0.65;
  pop.bendTime = 0.01;
  pop.attack = 0.001;
  pop.release = 0.02;
  pop.lowpassHz = 3500;
  Buffer out(samplesFor(0.08), 0.0);
  mixAt(out, renderNote(pop, 620, 0.055, 1.0), 0.0);
  return out;
}

Buffer yourTurn() {
  // The turn passes: two light marimba notes rising a fifth, "now you".
  Buffer out(samplesFor(0.4), 0.0);
  const Patch p = marimba();
  strike(out, p, 0.0, "G5", 0.7, 0.4);
  strike(out, p, 0.12, "D6", 0.85, 0.4);
  return out;
}

Buffer countPair() {
  // One pair of a pile counted: a short bright tick, quieter than the rewards.
  Buffer out(samplesFor(0.16), 0.0);
  strike(out, celesta(), 0.0, "A6", 0.6, 0.16);
  return out;
}

Buffer dialogBox() {
  // Two soft celesta notes rising a fourth: "look here", without urgency.
  Buffer out(samplesFor(0.35), 0.0);
  Patch p = celesta();
  p.partials[0].fm = 0.7;  // gentler strike than the reward chimes
  strike(out, p, 0.0, "E5", 0.75, 0.35);
  strike(out, p, 0.09, "A5", 0.9, 0.35);
  return out;
}

// ---------------------------------------------------------------------------
// Mastering and output
// ---------------------------------------------------------------------------

double peakOf(const Buffer& x) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

void normalise(Buffer& x, double peakDb) {
  const double peak = peakOf(x);
  if (peak <= 0) throw std::runtime_error("rendered silence");
  const double gain = dbToGain(peakDb) / peak;
  for (double& v : x) v *= gain;
}

// Guarantees an effect ends on silence even if a tail was cut by its length.
void fadeTail(Buffer& x, double seconds) {
  const std::size_t n = std::min(x.size(), samplesFor(seconds));
  for (std::size_t i = 0; i < n; ++i) x[x.size() - 1 - i] *= smoothRamp(static_cast<double>(i) / n);
}

std::vector<std::int16_t> toPcm(const Buffer& x) {
  std::vector<std::int16_t> pcm(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::clamp<long>(std::lround(x[i] * 32767.0), -32768, 32767));
  return pcm;
}

void writeWav(const fs::path& path, const std::vector<std::int16_t>& pcm) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(4 * pcm.size());
  std::vector<unsigned char> bytes(44 + dataBytes);
  std::size_t at = 0;
  auto tag = [&](const char* t) {
    for (int k = 0; k < 4; ++k) bytes[at++] = static_cast<unsigned char>(t[k]);
  };
  // WAV is little-endian whatever the host is.
  auto put16 = [&](std::uint16_t v) {
    bytes[at++] = static_cast<unsigned char>(v & 0xff);
    bytes[at++] = static_cast<unsigned char>(v >> 8);
  };
  auto put32 = [&](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v & 0xffff));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);         // fmt chunk size
  put16(1);          // PCM
  put16(2);          // stereo
  put32(kRate);
  put32(kRate * 4);  // bytes per second
  put16(4);          // bytes per frame
  put16(16);         // bits per sample
  tag("data");
  put32(dataBytes);
  for (std::int16_t s : pcm) {
    put16(static_cast<std::uint16_t>(s));
    put16(static_cast<std::uint16_t>(s));
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing: " + std::strerror(errno));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("failed writing " + path.string());
}

// Mono Ogg Vorbis at a modest quality: the music sits quietly under the effects.
void writeOgg(const fs::path& path, const std::vector<std::int16_t>& pcm) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing: " + std::strerror(errno));
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) throw std::runtime_error("the Vorbis encoder refused its settings");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "pairs_synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50414952);  // a fixed serial keeps the output the same on every run
  ogg_page og;
  ogg_packet op;
  auto writePage = [&] {
    file.write(reinterpret_cast<const char*>(og.header), og.header_len);
    file.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og) != 0) writePage();  // audio starts on a page of its own

  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) writePage();
      }
    }
  };
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < pcm.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, pcm.size() - at);
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) buf[0][i] = static_cast<float>(pcm[at + i]) / 32768.0f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&os, &og) != 0) writePage();

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  file.close();
  if (!file) throw std::runtime_error("failed writing " + path.string());
}

struct Output {
  const char* path;
  Buffer (*make)();
  double peakDb;
  bool loops;
};

// Effects peak near -3 dBFS; the music sits far below so it never competes.
const Output kOutputs[] = {
    {"sounds/flip.wav", flip, -3, false},
    {"sounds/wrong_pair.wav", wrongPair, -3, false},
    {"sounds/wrong_tap.wav", wrongTap, -3, false},
    {"sounds/correct_1.wav", correct1, -3, false},
    {"sounds/correct_2.wav", correct2, -3, false},
    {"sounds/correct_3.wav", correct3, -3, false},
    {"sounds/correct_4.wav", correct4, -3, false},
    {"sounds/victory.wav", victory, -3, false},
    {"sounds/new_round.wav", newRound, -3, false},
    {"sounds/button.wav", button, -3, false},
    {"sounds/dialog_box.wav", dialogBox, -3, false},
    {"sounds/your_turn.wav", yourTurn, -3, false},
    {"sounds/count.wav", countPair, -6, false},
    {"music/menu_theme.ogg", menuTheme, -14, true},
    {"music/game_theme.ogg", gameTheme, -16, true},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "pairs_synth");
    return 2;
  }
  try {
    const fs::path outDir = argv[1];
    for (const char* sub : {"sounds", "music"}) {
      std::error_code ec;
      fs::create_directories(outDir / sub, ec);
      if (ec) throw std::runtime_error("cannot create " + (outDir / sub).string() + ": " + ec.message());
    }
    for (const Output& o : kOutputs) {
      Buffer audio = o.make();
      if (!o.loops) fadeTail(audio, 0.01);
      normalise(audio, o.peakDb);
      const std::vector<std::int16_t> pcm = toPcm(audio);
      const fs::path path = outDir / o.path;
      if (path.extension() == ".ogg") {
        writeOgg(path, pcm);
      } else {
        writeWav(path, pcm);
      }
      int peak = 0;
      for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
      std::printf("wrote %s  %.3f s  peak %.1f dBFS\n", path.string().c_str(),
                  static_cast<double>(pcm.size()) / kRate, 20.0 * std::log10(std::max(peak, 1) / 32768.0));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pairs_synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
