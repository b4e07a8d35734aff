// pairs_synth's notation: reading note names, chords and tunes.
#include "Notation.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace synth {
namespace {


// Turns text into the numbers the music is played from: note names into MIDI numbers, chord
// symbols into a root and intervals, tunes into notes placed in beats. Notes and chords share one
// reader for the letter and accidental, which reports how many characters it used so the caller
// can judge the rest.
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
  // Keeps the result in 0 to 11: Cb goes from -1 to 11, B# from 12 to 0.
  pc = (pc + 12) % 12;
  return used;
}

}  // namespace

int note(const std::string& name) {
  int pc = 0;
  const std::size_t used = readPitchClass(name, pc);
  const std::string octave = name.substr(used);
  // The empty check is needed because all_of accepts an empty string, which stoi would then
  // reject.
  if (octave.empty() || !std::all_of(octave.begin(), octave.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::runtime_error("bad note name '" + name + "'");
  // MIDI octaves start at C, with C4 at 60, so A4 is 5 * 12 + 9 = 69.
  return (std::stoi(octave) + 1) * 12 + pc;
}

std::vector<Chord> parseChords(const std::string& text) {
  std::vector<Chord> chords;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    int pc = 0;
    const std::size_t used = readPitchClass(token, pc);
    const std::string quality = token.substr(used);
    if (quality != "" && quality != "m") throw std::runtime_error("bad chord '" + token + "'");
    // Intervals are semitones above the root: "Am" gives root 9 with 0, 3, 7.
    chords.push_back({pc, {0, quality == "m" ? 3 : 4, 7}});
  }
  return chords;
}

Tune parseTune(const std::string& text, int beatsPerBar) {
  Tune tune;
  // Lengths are summed as whole eighths, two to a beat, so the bar check is exact.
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
    // A rest adds no note but still moves time on. In "G5:3 F5:1" the F starts at beat 1.5 and
    // lasts 0.5.
    if (name != "r") tune.notes.push_back({total * 0.5, note(name), eighths * 0.5});
    inBar += eighths;
    total += eighths;
  }
  // The last bar has no '|' after it, so it is checked and counted here. A trailing '|' would
  // leave an empty bar and throw.
  closeBar();
  return tune;
}

}  // namespace synth
