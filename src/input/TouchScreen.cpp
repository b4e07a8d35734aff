// Gestures from touches and the mouse: down, drag, up, tap and canceled tap.
#include "input/TouchScreen.h"

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::TouchPhase;
using platform::Vector3;

void TouchScreen::Describe(platform::TypeBuilder<TouchScreen>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("tapTolerancePixels", &TouchScreen::tapTolerancePixels);
    t.Field("bIsDragging", &TouchScreen::bIsDragging);
    t.PrivateField("vTouchStart", &TouchScreen::vTouchStart);
    t.PrivateField("vTouchLastPos", &TouchScreen::vTouchLastPos);
}
PLATFORM_REGISTER_COMPONENT(TouchScreen);

bool TouchScreen::IsBeyondTolerance(Vector3 p) const {
    float dx = p.x - vTouchStart.x, dy = p.y - vTouchStart.y, dz = p.z - vTouchStart.z;
    return dx * dx + dy * dy + dz * dz > tapTolerancePixels * tapTolerancePixels;
}

// A finger moving over a modal dialog moves nothing beneath it.
void TouchScreen::RaiseDrag(Vector3 step, Vector3 pos) {
    if (!platform::GUI::IsModalOpen()) OnDragEvent.Raise(step, pos);
}

void TouchScreen::Update() {
    if (platform::engine().input().touchCount() > 0) UpdateTouch();
    else UpdateMouse();
}

void TouchScreen::UpdateTouch() {
    // Only the first finger counts; the mouse is not looked at while a finger is down.
    const platform::Touch& touch = platform::engine().input().GetTouch(0);
    Vector3 pos{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
        case TouchPhase::Began:
            vTouchStart = vTouchLastPos = pos;
            bIsDragging = false;
            OnTouchDownEvent.Raise(pos);
            break;
        case TouchPhase::Moved:
            if (!bIsDragging) {
                if (!IsBeyondTolerance(pos)) {
                    // Within the tolerance the drag origin follows the finger, so the first
                    // drag step is only the last frame's movement.
                    vTouchLastPos = pos;
                    break;
                }
                bIsDragging = true;
            }
            RaiseDrag(pos - vTouchLastPos, pos);
            vTouchLastPos = pos;
            break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
            OnTouchUpEvent.Raise(pos);
            if (!bIsDragging) {
                OnTapEvent.Raise(pos);
            } else {
                bIsDragging = false;
                RaiseDrag(pos - vTouchLastPos, pos);
            }
            break;
        case TouchPhase::Canceled:
            bIsDragging = false;
            OnCanceledTapEvent.Raise();
            break;
    }
}

void TouchScreen::UpdateMouse() {
    auto& input = platform::engine().input();
    platform::Vector2 m = input.mousePosition();
    Vector3 pos{m.x, m.y, 0};
    if (input.GetMouseButtonDown(0)) {
        vTouchStart = vTouchLastPos = pos;
        bIsDragging = false;
        OnTouchDownEvent.Raise(pos);
    } else if (input.GetMouseButton(0)) {
        // Unlike a finger, the press point stays the drag origin until the drag begins, so
        // the first step carries the whole movement since the press.
        if (!bIsDragging) {
            if (!IsBeyondTolerance(pos)) return;
            bIsDragging = true;
        }
        RaiseDrag(pos - vTouchLastPos, pos);
        vTouchLastPos = pos;
    } else if (input.GetMouseButtonUp(0)) {
        OnTouchUpEvent.Raise(pos);
        if (bIsDragging) RaiseDrag(pos - vTouchLastPos, pos);
        else OnTapEvent.Raise(pos);
        bIsDragging = false;
    }
}

}  // namespace pairs
