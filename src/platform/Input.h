#pragma once
// A frame's input: touches, the mouse and keys.
#include <vector>

#include "platform/Backend.h"
#include "platform/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom-left, y up
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// This frame's input, built from the backend's events at the start of the frame.
class Input {
public:
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[size_t(i)]; }

    // Left button only (button 0).
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    Vector2 mousePosition() const { return mouse_; }  // from the bottom-left, y up

    bool GetKeyDown(KeyCode k) const;
    bool anyEventThisFrame() const { return anyEvent_; }

    // Events carried over: a touch that began and ended in one frame ends in the next, so
    // that every touch is seen in its began phase.
    void BeginFrame(std::vector<InputEvent>& events, Vector2 screenSize);

private:
    std::vector<Touch> touches_;
    std::vector<InputEvent> carried_;
    std::vector<KeyCode> keys_;
    Vector2 mouse_;
    bool down_ = false, held_ = false, up_ = false, anyEvent_ = false;
};

}  // namespace platform
