#pragma once
// pairs_synth's notation: note names, chords and tunes written as text.
#include <array>
#include <string>
#include <vector>

namespace synth {

// "C4" is middle C (MIDI 60).
int note(const std::string& name);

struct Chord {
  int root;  // pitch class
  std::array<int, 3> intervals;
};

std::vector<Chord> parseChords(const std::string& text);

// The lowest MIDI note of pitch class pc at or above `low`.
inline int placeAbove(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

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
Tune parseTune(const std::string& text, int beatsPerBar);

}  // namespace synth
