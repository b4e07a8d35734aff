#pragma once
// pairs_synth's voices: a note of an instrument, its partials, envelope and pitch movement, and
// the instruments the sounds and the music are played on.
#include <vector>

#include "Dsp.h"

namespace synth {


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

double midiHz(int midi);

// Renders one note: `gate` seconds held, then the patch's release. The
// result starts and ends at exactly zero.
Buffer renderNote(const Patch& p, double freq, double gate, double velocity);

Patch marimba();
Patch celesta();
Patch softBell();
Patch glock();
Patch kalimba();
Patch harp();
Patch softBrass();
Patch pad();
Patch bass();

}  // namespace synth
