#pragma once
// The sideways row of the flow menus.
#include "platform/Math.h"
#include "utils/Callbacks.h"

namespace platform {
class AudioSource;
}

namespace pairs {

class TouchScreen;

// The sideways row that the flow menus are made of: items of one width (buttons or pages) side
// by side with a gap between them, one of them in focus. A finger drags the row no further than
// its ends and the item nearest the middle comes into focus; a magnetic row glides to that item
// once no finger is down. Offsets are screen pixels, 0 with the first item in the middle.
// A mirrored row (right-to-left languages) has its first item on the right: the next one
// comes in from the left, and so do the dots.
class FlowRow {
public:
    void LayOut(float itemWidth, float gap, int count);
    void SetMirrored(bool mirrored) { mirrored_ = mirrored; }
    bool mirrored() const { return mirrored_; }
    // Left edge of item n, for the item in focus placed at `focusLeft` when still.
    float ItemLeft(float focusLeft, int n) const {
        const float along = offset_ + step() * float(n);
        return mirrored_ ? focusLeft - along : focusLeft + along;
    }
    bool laidOut() const { return laidOut_; }
    // Puts item n in focus at once, without a glide. n is used as given, even one past the
    // ends (a remembered page that no longer exists) until the next drag puts it right.
    void Focus(int n);
    // One frame's glide towards the item in focus, at `speed` pixels per second.
    void Glide(float dt, float speed);

    // Follows the drags of `touch` from now until Unfollow (or until the row goes).
    void Follow(TouchScreen& touch);
    void Unfollow();
    bool following() const { return bool(subDrag_); }

    int inFocus() const { return inFocus_; }
    int count() const { return count_; }
    float offset() const { return offset_; }
    float optimalOffset() const { return optimalOffset_; }
    float step() const { return itemWidth_ + gap_; }
    float totalWidth() const { return totalWidth_; }
    bool touching() const { return touching_; }

    // One dot per item in a row at the bottom of the screen, the one in focus larger; a press
    // on a dot puts its item in focus at once, with `click`'s button sound.
    platform::Rect RectDots(float dotSize) const;
    void DrawDots(float dotSize, platform::AudioSource* click);

private:
    void Drag(float dx);

    float itemWidth_ = 0, gap_ = 0, totalWidth_ = 0;
    int count_ = 0;
    int inFocus_ = 0;
    float offset_ = 0, optimalOffset_ = 0;
    bool touching_ = false;
    bool laidOut_ = false;
    bool mirrored_ = false;
    Subscription subDrag_, subTouchDown_, subTouchUp_, subCanceledTap_;
};

}  // namespace pairs
