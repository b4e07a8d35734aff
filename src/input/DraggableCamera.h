#pragma once
// Cameras that the player drags.
#include "framework/CheckedBehaviour.h"
#include "utils/Callbacks.h"
#include "utils/SceneObjectUtils.h"
#include "platform/Math.h"

namespace pairs {

class TouchScreen;

// Moves its object (the camera's) when the player drags across the screen, kept inside a box
// of position limits. How a drag step becomes a movement is the derived class's; the limits
// are set by code only, never by the scene.
class DraggableCamera : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "DraggableCamera";
    static void Describe(platform::TypeBuilder<DraggableCamera>& t);

    float cameraDragSpeed = 0.05f;  // world units per screen pixel of drag

protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnDrag(platform::Vector3 vDistance, platform::Vector3 newPos);
    virtual platform::Vector3 GetCameraMoveFromDrag(platform::Vector3 drag) = 0;
    virtual void OnTouchDown(platform::Vector3) {}
    virtual void OnTouchUp(platform::Vector3) {}
    virtual void OnCanceledTap() {}
    virtual void OnTap(platform::Vector3) {}

    // Clamps each coordinate to its range; a range whose minimum exceeds its maximum gives
    // the minimum.
    void ApplyCameraLimits();

    bool isDragEnabled = true;
    float xMin = 0, xMax = 0;
    float yMin = 0, yMax = 0;
    float zMin = 0, zMax = 0;

private:
    platform::Ref<TouchScreen> touchScreen;
    Subscription subDrag, subTouchDown, subTouchUp, subCanceledTap, subTap;
};

// Pans in the camera's plane: the camera moves against the finger, so the scene follows it.
class DraggableXYCamera : public DraggableCamera {
public:
    static constexpr std::string_view kTypeName = "DraggableXYCamera";
    static void Describe(platform::TypeBuilder<DraggableXYCamera>& t);

protected:
    platform::Vector3 GetCameraMoveFromDrag(platform::Vector3 drag) override;
    // Sets the limits so that the view stays over `area` (the view's centre stays where every
    // edge still shows it; a view wider or taller than the area stays on its middle), the view
    // may go `extraTop` past its top, and the area follows the finger one to one at any screen
    // size. Does not move the camera.
    void KeepViewOver(const Bounds& area, float extraTop = 0);
};

}  // namespace pairs
