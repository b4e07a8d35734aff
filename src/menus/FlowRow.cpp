// The sideways row the flow menus are made of: dragging, settling on an item, focus.
#include "menus/FlowRow.h"

#include <algorithm>
#include <cmath>

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"

namespace pairs {

// Holds the row's place as one offset that runs from 0 down to minus the last item's distance, and
// derives the item in focus from it. Drags move the offset and pick the nearest item, and Glide
// then closes the gap to that item's resting offset. LayOut has to come first, and since it leaves
// the offsets alone, Focus must follow whenever the step changes.
void FlowRow::LayOut(float itemWidth, float gap, int count) {
    itemWidth_ = itemWidth;
    gap_ = gap;
    count_ = count;
    // No gap follows the last item: three of 100 with gaps of 10 make 330 - 10 = 320.
    totalWidth_ = step() * float(count) - gap;
    laidOut_ = true;
}

void FlowRow::Focus(int n) {
    inFocus_ = n;
    offset_ = optimalOffset_ = -step() * float(n);
}

void FlowRow::Drag(float dx) {
    if (!laidOut_) return;
    // The offset counts along the row, not across the screen, so a mirrored row turns the finger's
    // direction round.
    if (mirrored_) dx = -dx;
    offset_ = std::min(0.f, offset_ + dx);
    // Stops with the last item in the middle: 100 - 320 = -220, two steps of 110.
    offset_ = std::max(itemWidth_ - totalWidth_, offset_);
    // Halves go to the even item (the default rounding mode).
    int n = int(std::nearbyint(-offset_ / step()));
    n = std::min(n, count_ - 1);
    // Applied after the upper limit, so that an empty row, where that limit gives -1, ends at 0.
    inFocus_ = std::max(n, 0);
    optimalOffset_ = -step() * float(inFocus_);
}

void FlowRow::Glide(float dt, float speed) {
    if (touching_ || offset_ == optimalOffset_) return;
    float stepSize = dt * speed;
    float distance = optimalOffset_ - offset_;
    // Landing exactly on the target avoids swinging about it: at 500 pixels per second a 0.02 s
    // frame moves 10, so a remaining 7 is closed at once.
    if (std::fabs(distance) < stepSize) offset_ = optimalOffset_;
    else offset_ += distance > 0 ? stepSize : -stepSize;
}

// The callbacks keep this row's address, so it must not be moved in memory while it follows.
void FlowRow::Follow(TouchScreen& touch) {
    subDrag_ = touch.OnDragEvent.Add([this](platform::Vector3 step, platform::Vector3) { Drag(step.x); });
    subTouchDown_ = touch.OnTouchDownEvent.Add([this](platform::Vector3) { touching_ = true; });
    subTouchUp_ = touch.OnTouchUpEvent.Add([this](platform::Vector3) { touching_ = false; });
    subCanceledTap_ = touch.OnCanceledTapEvent.Add([this] { touching_ = false; });
}

void FlowRow::Unfollow() {
    subDrag_.Reset();
    subTouchDown_.Reset();
    subTouchUp_.Reset();
    subCanceledTap_.Reset();
}

platform::Rect FlowRow::RectDots(float dotSize) const {
    const platform::Vector2 screen = platform::engine().screenSize();
    return {(screen.x - dotSize * float(count_)) * 0.5f, screen.y - 32 * GUIScale::Scale(), dotSize * float(count_), dotSize};
}

void FlowRow::DrawDots(float dotSize, platform::AudioSource* click) {
    Assets* a = Assets::Instance();
    if (!a) return;
    const platform::Rect dots = RectDots(dotSize);
    for (int n = 0; n < count_; ++n) {
        // In a mirrored row of five, item 0 takes the rightmost place, 4.
        const float left = dots.x + dotSize * float(mirrored_ ? count_ - 1 - n : n);
        bool isFocus = n == inFocus_;
        platform::Rect r = isFocus ? platform::Rect{left, dots.y, dotSize, dotSize}
                                   : platform::Rect{left + 0.125f * dotSize, dots.y + 0.125f * dotSize, 0.75f * dotSize,
                                                    0.75f * dotSize};
        platform::GUI::DrawTexture(r, isFocus ? a->texDotCurrent.get() : a->texDotOther.get());
        if (GUIUtils::DrawInvisibleButton(r)) {
            GUIUtils::PlayButtonSound(click);
            Focus(n);
        }
    }
}

}  // namespace pairs
