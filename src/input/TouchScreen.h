#pragma once
// The gesture source of a scene object.
#include "framework/CheckedBehaviour.h"
#include "utils/Callbacks.h"
#include "platform/Math.h"

namespace pairs {

// Turns each frame's raw input into gestures: touch down, drag, touch up, tap and canceled
// tap. The first touch is used when there is any, the left mouse button otherwise. A
// gesture that moves more than tapTolerancePixels away from where it began becomes a drag;
// one that never did ends in a tap. Positions are screen pixels from the bottom-left. While a
// modal dialog is up no drag is raised: the finger is on the dialog.
class TouchScreen : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TouchScreen";
    static void Describe(platform::TypeBuilder<TouchScreen>& t);

    float tapTolerancePixels = 10;
    bool bIsDragging = false;

    Callbacks<platform::Vector3> OnTouchDownEvent;
    Callbacks<platform::Vector3, platform::Vector3> OnDragEvent;  // (step, position)
    Callbacks<platform::Vector3> OnTouchUpEvent;
    Callbacks<platform::Vector3> OnTapEvent;
    Callbacks<> OnCanceledTapEvent;
    // Subscribers keep the subscription Add returns while they are enabled and end it when
    // they are disabled.

protected:
    void Update() override;

private:
    void UpdateTouch();
    void UpdateMouse();
    bool IsBeyondTolerance(platform::Vector3 p) const;
    void RaiseDrag(platform::Vector3 step, platform::Vector3 pos);

    platform::Vector3 vTouchStart;
    platform::Vector3 vTouchLastPos;
};

}  // namespace pairs
