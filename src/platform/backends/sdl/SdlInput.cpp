// The SDL backend's input: SDL's events (keys, mouse, touches, window changes) as the engine's.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/Log.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlText.h"
#include "platform/backends/sdl/SdlTextures.h"

namespace platform {
namespace {
KeyCode KeyFor(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
        case SDLK_w: return KeyCode::W;
        case SDLK_p: return KeyCode::P;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::None;
    }
}
}  // namespace

// ---- input ------------------------------------------------------------------------

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    FramebufferWarmed();  // a window event may replace the window's pixels
    mixer_->Poll();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++eventsThisFrame_;
#ifdef __EMSCRIPTEN__
        // The page's sound opens with the first press: making its audio context is one of the
        // longest single steps of the start, and the browser lets it sound only after a press
        // anyway. Opened before the press is handled, so the press's own click is heard.
        if (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN) mixer_->StartOpening();
#endif
        HandleEvent(&e, out);
    }
}

void SdlBackend::RequestQuit(std::vector<InputEvent>& out) {
    // Closing the last window gives SDL_QUIT as well: one Quit event is enough.
    if (quit_) return;
    quit_ = true;
    InputEvent q;
    q.type = InputEvent::Type::Quit;
    out.push_back(q);
}

void SdlBackend::CancelTouches(std::vector<InputEvent>& out) {
    // Fingers on the glass when the game loses the screen will never report lifting.
    for (auto& f : fingers_) {
        InputEvent c;
        c.type = InputEvent::Type::TouchCanceled;
        c.position = f.position;
        c.fingerId = f.id;
        out.push_back(c);
    }
    fingers_.clear();
}

void SdlBackend::HandleEvent(const void* sdlEvent, std::vector<InputEvent>& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto push = [&](InputEvent::Type type, Vector2 p, int finger = 0, KeyCode key = KeyCode::None) {
        InputEvent ev;
        ev.type = type;
        ev.position = p;
        ev.fingerId = finger;
        ev.key = key;
        out.push_back(ev);
    };
    auto findFinger = [&](const SDL_TouchFingerEvent& t) {
        return std::find_if(fingers_.begin(), fingers_.end(),
                            [&](const Finger& f) { return f.touch == t.touchId && f.finger == t.fingerId; });
    };
    auto fingerPos = [&](const SDL_TouchFingerEvent& t) {
        Vector2 s = ScreenSize();  // SDL gives 0..1 of the window
        return Vector2{t.x * s.x, t.y * s.y};
    };
    switch (e.type) {
        case SDL_QUIT: RequestQuit(out); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: RequestQuit(out); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: CancelTouches(out); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    suspended_ = true;
                    CancelTouches(out);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!IsFullScreen()) windowed_ = {e.window.data1, e.window.data2};
                    needRedraw_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    suspended_ = false;
                    needRedraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED: needRedraw_ = true; break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            suspended_ = true;
            CancelTouches(out);
            break;
        case SDL_APP_WILLENTERFOREGROUND: suspended_ = false; break;
        case SDL_APP_DIDENTERFOREGROUND:
            suspended_ = false;
            needRedraw_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: needRedraw_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vector2 s = WindowToDrawable();
            push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp,
                 {float(e.button.x) * s.x, float(e.button.y) * s.y});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 s = WindowToDrawable();
            push(InputEvent::Type::MouseMove, {float(e.motion.x) * s.x, float(e.motion.y) * s.y});
            break;
        }
        case SDL_FINGERDOWN: {
            if (findFinger(e.tfinger) != fingers_.end()) break;
            // The engine sees small finger numbers, the lowest free one first.
            int id = 0;
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
            Finger f{e.tfinger.touchId, e.tfinger.fingerId, id, fingerPos(e.tfinger)};
            fingers_.push_back(f);
            push(InputEvent::Type::TouchBegan, f.position, id);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = findFinger(e.tfinger);
            if (it == fingers_.end()) break;  // cancelled earlier
            it->position = fingerPos(e.tfinger);
            push(InputEvent::Type::TouchMoved, it->position, it->id);
            break;
        }
        case SDL_FINGERUP: {
            auto it = findFinger(e.tfinger);
            if (it == fingers_.end()) break;
            Vector2 p = fingerPos(e.tfinger);
            int id = it->id;
            fingers_.erase(it);
            push(InputEvent::Type::TouchEnded, p, id);
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            // Full screen and back, as desktop players expect: F11, or Alt with Enter.
            const SDL_Keycode sym = e.key.keysym.sym;
            if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullScreen();
                break;
            }
            KeyCode k = KeyFor(e.key.keysym.sym);
            if (k != KeyCode::None) push(InputEvent::Type::KeyDown, {}, 0, k);
            break;
        }
        default: break;
    }
}

#ifdef __EMSCRIPTEN__
// The page calls this when the phone's back button (or the browser's back) is pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void pairs_back_pressed() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}
#endif

}  // namespace platform
