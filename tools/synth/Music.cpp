// pairs_synth's music: songs as sections of chords and tunes, rendered into a seamless loop with
// a little reverb, and the menu's and the game's themes.
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Notation.h"
#include "Voices.h"

namespace synth {
namespace {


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

}  // namespace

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

}  // namespace synth
