#pragma once
// Helpers for the dialog layers' tests: presses as a player makes them, and a screen with
// one button that may lie under a dialog.
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "gui/CustomStyle.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace pairs {
class ParentalGate;
}

namespace pairs::test {

// A tap at the rectangle's centre and the two frames it takes: press, then release.

// A screen's button at `rect`, drawn at the default depth. With followsDialogs it leaves
// its control out while a modal dialog is up, as the game's screens do.
class ScreenUnderDialog : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestScreenUnderDialog";
    platform::Rect rect;
    bool followsDialogs = false;
    int presses = 0;
    void OnGUI() override;
};

// Keys of the grown-ups' gate tapped as a grown-up taps them, once the gate's first moments
// are over: each character a digit key, or 'k' for the confirm button. The gate may be gone
// afterwards.
void Type(TestEngine& t, ParentalGate& gate, const std::string& keys);
// The right sum typed and confirmed.
void AnswerRight(TestEngine& t, ParentalGate& gate);
// A press held for `seconds` at the rectangle's centre, then released.
void Hold(TestEngine& t, const platform::Rect& r, float seconds);

ScreenUnderDialog* AddScreen(TestEngine& t, const platform::Rect& rect, bool followsDialogs = false);

}  // namespace pairs::test
