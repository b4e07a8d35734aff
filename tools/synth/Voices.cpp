// pairs_synth's voices: rendering a note, and the instruments.
#include "Voices.h"

#include <algorithm>
#include <cmath>

namespace synth {

double midiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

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

}  // namespace synth
