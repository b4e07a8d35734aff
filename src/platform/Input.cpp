// This frame's input, built from the backend's events.
#include "platform/Input.h"

#include <algorithm>

namespace platform {

// Searches only the presses handled in the current frame, since BeginFrame empties keys_ each
// time; a key held down longer is not reported again unless another KeyDown event arrives.
bool Input::GetKeyDown(KeyCode k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

// On entry events holds what the backend collected; on return it holds what was handled this
// frame, with carried events first and held-back releases left out.
void Input::BeginFrame(std::vector<InputEvent>& events, Vector2 screen) {
    // A finished touch stays listed for the frame in which it ended, so it is dropped only here,
    // at the start of the next one.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    keys_.clear();
    down_ = up_ = false;
    // Taken before carried_ is moved away and events is replaced. A frame whose sole input is a
    // carried release still counts as having an event.
    anyEvent_ = !events.empty() || !carried_.empty();

    // Carried releases go ahead of the new events, so last frame's click ends before a new press
    // is handled.
    std::vector<InputEvent> all = std::move(carried_);
    carried_.clear();
    all.insert(all.end(), events.begin(), events.end());
    // Backend positions count y from the top: on a screen 600 high, y 100 becomes 500.
    auto flip = [&](Vector2 p) { return Vector2{p.x, screen.y - p.y}; };
    auto find = [&](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    std::vector<InputEvent> seen;
    for (auto& e : all) {
        switch (e.type) {
            case InputEvent::Type::MouseDown:
                down_ = held_ = true;
                mouse_ = flip(e.position);
                break;
            case InputEvent::Type::MouseUp:
                if (down_) {  // pressed this frame: release next frame
                    // For a press and release in one frame, down_ and held_ stay true now, and up_
                    // follows next frame, when down_ has been reset. The continue also keeps the
                    // event out of seen until then.
                    carried_.push_back(e);
                    continue;
                }
                up_ = true;
                held_ = false;
                mouse_ = flip(e.position);
                break;
            case InputEvent::Type::MouseMove: mouse_ = flip(e.position); break;
            case InputEvent::Type::TouchBegan: {
                // A second start for a listed finger is ignored, which keeps each id unique in
                // touches_.
                if (find(e.fingerId)) break;
                touches_.push_back({e.fingerId, flip(e.position), {}, TouchPhase::Began});
                break;
            }
            case InputEvent::Type::TouchMoved: {
                Touch* t = find(e.fingerId);
                if (!t) break;
                Vector2 p = flip(e.position);
                // Several moves in one frame add up: x going 10, 14, 20 gives a delta of 10.
                t->deltaPosition = t->deltaPosition + (p - t->position);
                t->position = p;
                // A touch that starts and moves in one frame keeps Began, so its start is not
                // hidden.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                break;
            }
            case InputEvent::Type::TouchEnded:
            case InputEvent::Type::TouchCanceled: {
                Touch* t = find(e.fingerId);
                if (!t) break;
                if (t->phase == TouchPhase::Began) {
                    // By the next frame the phase has been reset to Stationary, so the carried
                    // event then passes this test.
                    carried_.push_back(e);
                    continue;
                }
                Vector2 p = flip(e.position);
                t->deltaPosition = t->deltaPosition + (p - t->position);
                t->position = p;
                t->phase = e.type == InputEvent::Type::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
            }
            case InputEvent::Type::KeyDown: keys_.push_back(e.key); break;
            case InputEvent::Type::Quit: break;
        }
        seen.push_back(e);  // the GUI passes see the events handled this frame
    }
    events = std::move(seen);
}

}  // namespace platform
