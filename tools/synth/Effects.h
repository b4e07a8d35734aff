#pragma once
// pairs_synth's sound effects: the flip, the pairs' rewards, the victory and the small sounds of
// the menus, each built from the voices and a little noise.
#include "Dsp.h"

namespace synth {

Buffer flip();
Buffer wrongPair();
Buffer wrongTap();
Buffer correct1();
Buffer correct2();
Buffer correct3();
Buffer correct4();
Buffer victory();
Buffer newRound();
Buffer button();
Buffer yourTurn();
Buffer countPair();
Buffer dialogBox();

}  // namespace synth
