#pragma once
// A showcase of the GUI toolkit for developers.
#include <memory>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "gui/ConversationLine.h"
#include "platform/Audio.h"

namespace pairs {

class TimerDisplay;

// A page for looking at the GUI toolkit: 0 a message dialog, 1 a conversation line, 2 every
// custom style of the skin in a grid with its name, 3 the round timer. The left and right
// arrow keys (and space) turn the pages.
class GuiShowcase : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "GuiShowcase";
    static void Describe(platform::TypeBuilder<GuiShowcase>& t);

    static constexpr int NUM_MODES = 4;

    int32_t mode = 0;
    std::string messageKey = "STR_MEMORY_INSTRUCTIONS";
    std::shared_ptr<platform::Texture> texMessageIcon;  // none: a dialog without a portrait
    ConversationLine line;
    bool isFinalLine = false;

    // What the buttons did, for a look in the log and for tests.
    int numConfirms = 0, numNext = 0, numPrev = 0, numSkips = 0, numStylePresses = 0;

protected:
    void OnAwake() override;
    void Update() override;
    void OnGUI() override;

private:
    void SetMode(int m);
    void DrawStyleGrid();
    void Pressed(int& counter, const char* what);

    platform::Ref<platform::AudioSource> audioSource;
    platform::Ref<TimerDisplay> timer;
};

}  // namespace pairs
