#pragma once
// The modal dialog: a darkened screen, a 4:3 background filling the screen height, a
// message, optional portraits and illustration, small buttons; and the loading line. It
// keeps no dialog state: callers decide on every GUI pass whether a dialog is up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/ConversationLine.h"
#include "platform/Math.h"

namespace platform {
class AudioSource;
class Texture;
struct AsyncOperation;
}  // namespace platform

namespace pairs {

class Popup {
public:
    using OnButtonClick = std::function<void()>;

    static void CheckInitialized();
    // Computes every rectangle for the current screen and GUI scale.
    static void Initialize();
    // The next use lays the dialog out again (after a change of screen size or scale).
    static void Reset();

    static platform::Rect RectBg();
    static platform::Rect RectFullScreen();
    static platform::Rect RectMessage();
    static platform::Rect RectIconLeft();
    static platform::Rect RectIconRight();
    static platform::Rect RectHeader();
    static platform::Rect RectBtnCenter();
    static platform::Rect RectBtnLeft();
    static platform::Rect RectBtnRight();
    static platform::Rect RectLoading();

    // Message dialog with one confirm button; the text is final (already looked up).
    // audioSource is the caller's: the button sound plays on it.
    static void Draw(const std::string& message, platform::AudioSource* audioSource, const OnButtonClick& onButtonClick);
    // The same with a picture in the left portrait place.
    static void Draw(const std::string& message, const platform::Texture* iconLeft, platform::AudioSource* audioSource,
                     const OnButtonClick& onButtonClick);
    // One line of a conversation; the previous and skip buttons appear only with their
    // callbacks, and the final line has a confirm button and no skip.
    static void DrawConversationLine(const ConversationLine& line, platform::AudioSource* audioSource,
                                     const OnButtonClick& onNextClick, bool isFinalLine,
                                     const OnButtonClick& onPrevClick = {}, const OnButtonClick& onSkipClick = {});
    // "Loading... 42%" while a scene loads; nothing in the first half second of a load, so
    // fast loads show no text.
    static void DrawLoadingLevelProgress(const std::shared_ptr<platform::AsyncOperation>& operation);

    // For tests: the rectangles that have no accessor in the game.
    static platform::Rect RectBtnSkipForTests();
    static platform::Rect RectIllustrationForTests();

private:
    static const platform::Rect& Laid(const platform::Rect& r);
    static void DrawBackground();
    static bool Pressed(bool pressed, platform::AudioSource* audioSource, const OnButtonClick& onClick);

    static platform::Rect rectDialog, rectHeader, rectMessage, rectBtnLeft, rectBtnCenter, rectBtnRight, rectBtnSkip,
        rectIconLeft, rectIconRight, rectIllustration, rectFullScreen, rectLoading;
    static bool isInitialized;
    static uint64_t layoutScreenSerial;  // the screen size the rectangles were computed for
    static float timestampStartedLoading;
    static std::shared_ptr<const platform::AsyncOperation> lastLoadingOperation;
};

}  // namespace pairs
