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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Dsp.h"
#include "Effects.h"
#include "Mastering.h"
#include "Music.h"

using namespace synth;

namespace {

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
