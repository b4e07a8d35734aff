#pragma once
// pairs_synth's music: the two loops, written as chords and tunes and played on the voices.
#include "Dsp.h"

namespace synth {

Buffer menuTheme();
Buffer gameTheme();

}  // namespace synth
