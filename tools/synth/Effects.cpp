// pairs_synth's sound effects, note by note.
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Notation.h"
#include "Voices.h"

namespace synth {
namespace {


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

}  // namespace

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

}  // namespace synth
