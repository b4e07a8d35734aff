// Cameras moved by dragging across the screen, kept inside their limits.
#include "input/DraggableCamera.h"

#include <algorithm>

#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::Vector3;

// Moves a camera's object by the drags that a TouchScreen reports. While enabled, DraggableCamera
// is subscribed to the touch events; OnDrag asks the derived class for the movement, applies it
// and clamps the position to the limits. DraggableXYCamera supplies a flat pan, and its
// KeepViewOver sets the limits and the drag speed. The limits start at zero, so unless they are
// set first, a drag puts the camera at the origin.
void DraggableCamera::Describe(platform::TypeBuilder<DraggableCamera>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<TouchScreen>();
    t.Field("cameraDragSpeed", &DraggableCamera::cameraDragSpeed, CanBeNegative);
    t.PrivateField("touchScreen", &DraggableCamera::touchScreen);
}
PLATFORM_REGISTER_COMPONENT(DraggableCamera);

void DraggableXYCamera::Describe(platform::TypeBuilder<DraggableXYCamera>& t) { t.Base<DraggableCamera>(); }
PLATFORM_REGISTER_COMPONENT(DraggableXYCamera);

void DraggableCamera::OnEnable() {
    // `subDrag` stands for all five subscriptions, so a second call does not subscribe twice.
    if (!touchScreen || subDrag) return;
    subDrag = touchScreen->OnDragEvent.Add([this](Vector3 d, Vector3 p) { OnDrag(d, p); });
    subTouchDown = touchScreen->OnTouchDownEvent.Add([this](Vector3 p) { OnTouchDown(p); });
    subTouchUp = touchScreen->OnTouchUpEvent.Add([this](Vector3 p) { OnTouchUp(p); });
    subCanceledTap = touchScreen->OnCanceledTapEvent.Add([this] { OnCanceledTap(); });
    subTap = touchScreen->OnTapEvent.Add([this](Vector3 p) { OnTap(p); });
}

void DraggableCamera::OnDisable() {
    subDrag.Reset();
    subTouchDown.Reset();
    subTouchUp.Reset();
    subCanceledTap.Reset();
    subTap.Reset();
}

void DraggableCamera::OnDrag(Vector3 vDistance, Vector3) {
    // Stops the movement only; the other touch handlers still run.
    if (!isDragEnabled) return;
    auto& t = transform();
    t.SetPosition(t.position() + GetCameraMoveFromDrag(vDistance));
    ApplyCameraLimits();
}

void DraggableCamera::ApplyCameraLimits() {
    // With lo above hi this order gives lo, where std::clamp would be undefined.
    auto clamp = [](float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); };
    auto& t = transform();
    Vector3 p = t.position();
    t.SetPosition({clamp(p.x, xMin, xMax), clamp(p.y, yMin, yMax), clamp(p.z, zMin, zMax)});
}

Vector3 DraggableXYCamera::GetCameraMoveFromDrag(Vector3 drag) {
    return {-drag.x * cameraDragSpeed, -drag.y * cameraDragSpeed, 0};
}

void DraggableXYCamera::KeepViewOver(const Bounds& area, float extraTop) {
    auto* cam = GetComponent<platform::Camera>();
    float halfH = cam ? cam->orthographicSize : 0, halfW = cam ? halfH * cam->aspect() : 0;
    auto range = [](float lo, float hi, float half, float& outMin, float& outMax) {
        // An area from 0 to 20 with a half view of 5 allows 5 to 15; a half view of 12 would give
        // 12 to 8, so both become 10.
        outMin = lo + half, outMax = hi - half;
        if (outMin > outMax) outMin = outMax = (lo + hi) / 2;
    };
    float screenH = platform::engine().screenSize().y;
    // World height of the view per pixel: size 5 on 1000 pixels gives 0.01, replacing the
    // configured speed.
    if (cam && screenH > 0) cameraDragSpeed = 2 * cam->orthographicSize / screenH;
    range(area.min().x, area.max().x, halfW, xMin, xMax);
    range(area.min().y, area.max().y + extraTop, halfH, yMin, yMax);
    // Pins z where it is; otherwise the clamp would pull the camera to the old z limits.
    zMin = zMax = transform().position().z;
}

}  // namespace pairs
