#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#define PAIRS_OPEN_URL_WITH_XDG 1
#endif
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
using Json = nlohmann::json;
#endif

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlWorkers.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/sdl/BrowserHttp.h"
#else
#include "platform/backends/sdl/SdlHttp.h"
#endif
#include "platform/backends/sdl/SdlDetail.h"
#include "platform/backends/sdl/SdlText.h"
#include "platform/backends/sdl/SdlTextures.h"
#include "platform/TypeFields.h"

namespace platform {
namespace {
bool gBackendAlive = false;

// After this many frames in a row with no input, and at most one of them drawn, the loop idles
// (see sdl::IdlePacer).
constexpr int kIdleAfterFrames = 10;
constexpr Uint64 kIdleFps = 15;

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float Distance(Vector2 a, Vector2 b) { return (b - a).Magnitude(); }

int TextureIdOf(const Texture* t) { return t ? t->backendId : -1; }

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

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& o, std::string& error) {
    if (gBackendAlive) {
        error = "an SDL window is already open";
        return nullptr;
    }
    // Touch and mouse stay apart: the engine handles both, and SDL's copies would double taps.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The screen saver follows the system unless the game asks to keep the screen on.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifndef __EMSCRIPTEN__
    // Starting the video reads the desktop's whole table of compose-key sequences (some 20 ms
    // of the first frame on X11), for typed text this game never reads. An empty table is read
    // instead, unless the player chose one; the setting is dropped again at once, so that a
    // browser the game opens for a link does not inherit it.
    const bool emptyComposeTable = std::getenv("XCOMPOSEFILE") == nullptr && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
#endif
    const bool videoStarted = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
#ifndef __EMSCRIPTEN__
    if (emptyComposeTable) unsetenv("XCOMPOSEFILE");
#endif
    if (!videoStarted) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL quietly picks its offscreen driver; a player would see nothing.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        error = "no display";
        return nullptr;
    }

    // Without a graphics device (no /dev/dri), "accelerated" drawing is emulated on the CPU
    // through a large GL stack: SDL's own 2D software renderer starts faster and needs a
    // fraction of the memory, so use it unless someone chose a renderer.
#ifdef __EMSCRIPTEN__
    const bool noGpu = false;  // the browser draws through WebGL
#else
    const bool noGpu = !std::filesystem::exists("/dev/dri");
#endif
    if (noGpu && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (noGpu && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    gBackendAlive = true;  // from here the destructor cleans up
    // The threads for background work are made now, before the sound library loads (see
    // SdlWorkers.h). The sound device opens on a thread of its own, once the first frame is out
    // (see Present).
    sdl::Workers::Compute();
    b->mixer_ = std::make_unique<sdl::Mixer>();
    b->httpLibrary_ = o.httpLibrary;
    b->maxFps_ = o.maxFps > 0 ? std::min(o.maxFps, 1000) : 60;
    b->windowed_ = {o.width > 0 ? o.width : 960, o.height > 0 ? o.height : 640};
    if (SDL_Rect usable; o.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
                         (b->windowed_.width > usable.w || b->windowed_.height > usable.h)) {
        Resolution fitted{std::min(b->windowed_.width, usable.w), std::min(b->windowed_.height, usable.h)};
        Log::Info("The window size " + std::to_string(b->windowed_.width) + "x" + std::to_string(b->windowed_.height) +
                  " does not fit the screen; opening at " + std::to_string(fitted.width) + "x" +
                  std::to_string(fitted.height));
        b->windowed_ = fitted;
    }
    b->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, b->windowed_.width,
                                  b->windowed_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        error = std::string("could not open a window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL_RENDER_DRIVER, when set, is honoured by SDL_CreateRenderer itself.
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("could not draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    if (TTF_Init() != 0) {
        error = std::string("could not start the text engine: ") + TTF_GetError();
        return nullptr;
    }
    b->textures_ = std::make_unique<sdl::TextureStore>(b->renderer_, sdl::RasterCache(o.rasterCacheDir), o.imageLibrary);
    b->textures_->SetFindOpaque(o.copyOpaquePictures);
    b->text_ = std::make_unique<sdl::TextEngine>(b->renderer_);
    SDL_RendererInfo info;
    b->drawShapes_ = o.drawFlatShapes && SDL_GetRendererInfo(b->renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    if (o.fullScreen) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
            b->SetResolution(desktop.w, desktop.h, true);
    }
    b->WarmFramebuffer();
    return b;
}

void SdlBackend::WarmFramebuffer() {
#ifndef __EMSCRIPTEN__
    // The software renderer draws into the window's own pixels, memory the system hands out a
    // page at a time on first touch: some 6 ms at 1280x800 (X11 shared memory), all of it in
    // the first frame's clear. A worker touches them while the first scene loads instead.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strcmp(info.name, "software") != 0) return;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || !screen->pixels || screen->pitch <= 0) return;
    auto* pixels = static_cast<unsigned char*>(screen->pixels);
    const size_t bytes = size_t(screen->pitch) * size_t(screen->h);
    framebufferWarming_ = sdl::Workers::Compute().Async([pixels, bytes] {
        // What is there before the first clear is never shown.
        for (size_t at = 0; at < bytes; at += 4096) pixels[at] = 0;
    });
#endif
}

SdlBackend::~SdlBackend() {
    if (capturePrepared_.valid()) capturePrepared_.wait();  // it writes captured_
    FramebufferWarmed();
    if (!gBackendAlive) return;
    http_.reset();
    mixer_.reset();
    text_.reset();
    textures_.reset();
    if (TTF_WasInit()) TTF_Quit();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Everything but the audio: with ALSA, stopping it waits on SDL's hot-plug thread (see
    // SdlAudio.h). It stays started until the process ends, and a later backend reuses it.
    SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~Uint32(SDL_INIT_AUDIO));
    gBackendAlive = false;
}

// ---- screen and window ------------------------------------------------------------

Vector2 SdlBackend::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

Vector2 SdlBackend::WindowToDrawable() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {1, 1};
    return {float(dw) / float(ww), float(dh) / float(wh)};
}

std::vector<Resolution> SdlBackend::FullScreenResolutions() const {
    std::vector<Resolution> modes;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0) modes.push_back({m.w, m.h});
    }
    return sdl::UniqueSortedResolutions(std::move(modes));
}

bool SdlBackend::IsFullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

Resolution SdlBackend::CurrentResolution() const {
    if (IsFullScreen()) {
        SDL_DisplayMode m;
        if (SDL_GetWindowDisplayMode(window_, &m) == 0 && m.w > 0) return {m.w, m.h};
    }
    Vector2 s = ScreenSize();
    return {int(s.x), int(s.y)};
}

Resolution SdlBackend::DisplayResolution() const {
    SDL_DisplayMode m;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &m) == 0 && m.w > 0) return {m.w, m.h};
    return Backend::DisplayResolution();
}

void SdlBackend::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    FramebufferWarmed();
    needRedraw_ = true;
    if (fullScreen) {
        int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        SDL_DisplayMode want{};
        want.w = width;
        want.h = height;
        SDL_DisplayMode closest;
        const SDL_DisplayMode* mode = SDL_GetClosestDisplayMode(display, &want, &closest) ? &closest : &want;
        if (SDL_SetWindowDisplayMode(window_, mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
            Log::Warning("Could not go full screen at " + std::to_string(width) + "x" + std::to_string(height) + ": " +
                         SDL_GetError());
        return;
    }
    // Sizes are drawable pixels, as the engine sees them; the window takes window coordinates.
    Vector2 scale = WindowToDrawable();
    if (IsFullScreen()) SDL_SetWindowFullscreen(window_, 0);
    int w = std::max(1, int(std::lround(float(width) / scale.x)));
    int h = std::max(1, int(std::lround(float(height) / scale.y)));
    SDL_SetWindowSize(window_, w, h);
    windowed_ = {w, h};
}

void SdlBackend::ToggleFullScreen() {
    if (IsFullScreen()) {
        SetResolution(windowed_.width, windowed_.height, false);
    } else {
        Resolution d = DisplayResolution();
        SetResolution(d.width, d.height, true);
    }
}

void SdlBackend::KeepScreenOn(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

RuntimePlatform SdlBackend::Platform() const {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool SdlBackend::HasTouchScreen() const {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    return true;
#elif defined(__EMSCRIPTEN__)
    // The browser knows before the first touch; SDL only counts a device once it has sent one.
    return EM_ASM_INT({ return (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) ? 1 : 0; }) != 0;
#else
    return SDL_GetNumTouchDevices() > 0;
#endif
}

// ---- input ------------------------------------------------------------------------

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    FramebufferWarmed();  // a window event may replace the window's pixels
    mixer_->Poll();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++eventsThisFrame_;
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

// ---- the loop ---------------------------------------------------------------------

void SdlBackend::Run(const std::function<bool(float dt)>& frame) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = freq / Uint64(maxFps_), idleTicks = freq / kIdleFps;
    Uint64 previous = SDL_GetPerformanceCounter(), deadline = previous;
    bool first = true;
    sdl::IdlePacer pacer(kIdleAfterFrames);
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view drv = driver ? driver : "";
    const bool waitsForEvents = drv == "x11" || drv == "wayland" || drv == "windows" || drv == "cocoa";
    while (!quit_) {
        const Uint64 start = SDL_GetPerformanceCounter();
        float dt = fixedStep_ > 0 ? fixedStep_ : first ? 1.0f / float(maxFps_) : float(double(start - previous) / double(freq));
        // A stall (a dragged window, a debugger) must not jump the game ahead, and a
        // minimised window or an app in the background does not play on.
        dt = std::min(dt, 0.25f);
        if (suspended_) dt = 0;
        previous = start;
        first = false;

        eventsThisFrame_ = 0;
        drewThisFrame_ = false;
        if (!frame(dt)) break;
        if (quit_) break;
        const bool idle = pacer.AfterFrame(eventsThisFrame_ != 0, drewThisFrame_);

        // Frames keep to a schedule rather than sleeping a fixed time after each, so the
        // rate holds on average even though SDL_Delay counts whole milliseconds.
        deadline += idle ? idleTicks : frameTicks;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline + frameTicks < now) deadline = now;  // fell behind: don't race to catch up
        if (deadline <= now) continue;
        const Uint32 ms = Uint32((deadline - now) * 1000 / freq);
        if (ms == 0) continue;
        if (idle && waitsForEvents) {
            // Nothing moves and nobody touches: sleep until an event or the idle tick. The
            // event stays queued for the next frame's PollEvents.
            if (SDL_WaitEventTimeout(nullptr, int(ms))) deadline = SDL_GetPerformanceCounter();
        } else if (idle) {
            // Where the video driver cannot wait for an event SDL would look every millisecond:
            // look every few instead.
            for (Uint32 left = ms; left > 0;) {
                const Uint32 step = std::min<Uint32>(left, 8);
                SDL_Delay(step);
                left -= step;
                if (SDL_PollEvent(nullptr)) {
                    deadline = SDL_GetPerformanceCounter();
                    break;
                }
            }
        } else {
            SDL_Delay(ms);
        }
    }
}

#ifdef __EMSCRIPTEN__
namespace {
SdlBackend* gBrowserBackend = nullptr;
}

std::string SdlBackend::DescribeFrame() const {
    Vector2 scale = WindowToDrawable();
    Json items = Json::array();
    for (size_t i = 0; i < last_.commands.size(); ++i) {
        const DrawCommand& c = last_.commands[i];
        Json item;
        if (c.kind == DrawCommand::Kind::Text) {
            item = {{"text", c.text}, {"x", c.rect.x / scale.x}, {"y", c.rect.y / scale.y},
                    {"w", c.rect.width / scale.x}, {"h", c.rect.height / scale.y}};
        } else {
            float x0 = c.corners[0].x, x1 = x0, y0 = c.corners[0].y, y1 = y0;
            for (const auto& p : c.corners) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            item = {{"texture", textures_->PathOf(lastTextureIds_[i])}, {"x", x0 / scale.x}, {"y", y0 / scale.y},
                    {"w", (x1 - x0) / scale.x}, {"h", (y1 - y0) / scale.y}, {"alpha", c.color.a}};
        }
        items.push_back(std::move(item));
    }
    Vector2 size = ScreenSize();
    Json out = {{"frames", browserFrames_}, {"gameSeconds", browserGameSeconds_}, {"suspended", suspended_},
                {"width", size.x / scale.x}, {"height", size.y / scale.y},
                {"missingGlyphs", Json(MissingGlyphs())}, {"items", std::move(items)}};
    return out.dump();
}

// The page is hidden (another app, a locked phone) or shown again: as a minimised window,
// game time stands still; the page itself stops and restarts the sound output.
void SetBrowserPageHidden(bool hidden) {
    if (!gBrowserBackend) return;
    gBrowserBackend->suspended_ = hidden;
    // The first frame back counts from itself, not from the last frame before hiding.
    gBrowserBackend->browserPrevious_ = 0;
    if (!hidden) gBrowserBackend->needRedraw_ = true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void pairs_page_hidden(int hidden) { SetBrowserPageHidden(hidden != 0); }

// The fonts of the scripts the first screen did not need are in (the page fetches them after
// the first frame): text is laid out again with them.
void BrowserFontsArrived() {
    if (!gBrowserBackend) return;
    if (gBrowserBackend->text_) gBrowserBackend->text_->FontsArrived();
    gBrowserBackend->needRedraw_ = true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void pairs_fonts_arrived() { BrowserFontsArrived(); }

extern "C" EMSCRIPTEN_KEEPALIVE const char* pairs_describe_frame() {
    static std::string text;
    text = gBrowserBackend ? gBrowserBackend->DescribeFrame() : std::string("{}");
    return text.c_str();
}

void SdlBackend::RunInBrowser(std::function<bool(float dt)> frame, std::function<bool(Resume)> afterFrame) {
    browserFrame_ = std::move(frame);
    afterFrame_ = std::move(afterFrame);
    browserPrevious_ = 0;
    gBrowserBackend = this;
    // 0 frames a second: the browser's own animation rate, paused while the tab is hidden.
    emscripten_set_main_loop_arg(&SdlBackend::BrowserTick, this, 0, 0);
}

void SdlBackend::BrowserTick(void* self) {
    auto& b = *static_cast<SdlBackend*>(self);
    const double now = emscripten_get_now();
    float dt = b.fixedStep_ > 0 ? b.fixedStep_ : b.browserPrevious_ > 0 ? float((now - b.browserPrevious_) / 1000.0) : 1.0f / 60;
    dt = std::min(dt, 0.25f);  // a tab brought back must not jump the game ahead
    if (b.suspended_) dt = 0;
    b.browserPrevious_ = now;
    b.browserGameSeconds_ += dt;
    b.eventsThisFrame_ = 0;
    b.drewThisFrame_ = false;
    const bool more = b.browserFrame_(dt) && !b.quit_;
    const double took = emscripten_get_now() - now;
    ++b.browserFrames_;
    // For the page: when the first frame was on screen, and how long each frame took.
    EM_ASM({ if (Module.pairsOnFrame) Module.pairsOnFrame($0, $1); }, b.browserFrames_ == 1 ? 1 : 0, took);
    if (!more) {
        emscripten_cancel_main_loop();
        return;
    }
    if (b.afterFrame_ && b.afterFrame_([] { emscripten_resume_main_loop(); })) emscripten_pause_main_loop();
}
#endif

// ---- drawing ----------------------------------------------------------------------

TextureInfo SdlBackend::LoadTexture(const std::string& path) { return textures_->Load(path); }

Resolution SdlBackend::TextureRasterSize(int id) const { return textures_->RasterSize(id); }

// Most quads are upright rectangles with an upright (or mirrored) piece of their image:
// those go through the renderer's copy, which the software renderer does far faster than
// general triangles. Anything turned or skewed falls back to geometry.
bool SdlBackend::DrawAxisAligned(const DrawCommand& c, SDL_Texture* tex, const SDL_Color& col, Resolution opaque, int screenW,
                                 int screenH) {
    const auto& p = c.corners;
    const auto& uv = c.uv;
    if (p[0].y != p[1].y || p[3].y != p[2].y || p[0].x != p[3].x || p[1].x != p[2].x) return false;
    if (uv[0].y != uv[1].y || uv[3].y != uv[2].y || uv[0].x != uv[3].x || uv[1].x != uv[2].x) return false;
    if (p[1].x <= p[0].x || p[3].y <= p[0].y) return false;
    SDL_FRect dst{p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y};
    if (!tex) {
        // Only what is on the screen: a fill far larger than it costs what it covers.
        const float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
        const float x1 = std::min(dst.x + dst.w, float(screenW)), y1 = std::min(dst.y + dst.h, float(screenH));
        if (!(x1 > x0 && y1 > y0)) return true;
        const SDL_FRect on{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer_, &on);
        return true;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    float u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[3].y;
    int flip = SDL_FLIP_NONE;
    if (u1 < u0) {
        std::swap(u0, u1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
        std::swap(v0, v1);
        flip |= SDL_FLIP_VERTICAL;
    }
    if (u0 < -1e-4f || v0 < -1e-4f || u1 > 1.0001f || v1 > 1.0001f) return false;  // repeats: not a copy
    sdl::StretchedCopy copy{int(std::lround(u0 * float(tw))),
                            int(std::lround(v0 * float(th))),
                            std::max(1, int(std::lround((u1 - u0) * float(tw)))),
                            std::max(1, int(std::lround((v1 - v0) * float(th)))),
                            dst.x, dst.y, dst.w, dst.h,
                            (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0};
    // The software renderer scales a blended copy through a surface as large as its screen
    // rectangle: the round's fade, some 14000 px wide, took 0.8 GB and seconds a frame.
    if (!sdl::ClipStretchedCopy(copy, screenW, screenH)) return true;  // wholly off screen
    // What is left overhangs the screen by less than a texel. A few texels spread over far
    // more than the screen would still make that surface huge: geometry is cut exactly.
    constexpr float kMaxOverhang = 64;
    if (copy.dx < -kMaxOverhang || copy.dy < -kMaxOverhang || copy.dx + copy.dw > float(screenW) + kMaxOverhang ||
        copy.dy + copy.dh > float(screenH) + kMaxOverhang)
        return false;
    SDL_Rect src{copy.sx, copy.sy, copy.sw, copy.sh};
    dst = {copy.dx, copy.dy, copy.dw, copy.dh};
    if (flip == SDL_FLIP_NONE && sdl::ShowsOnlyOpaque(src, dst, opaque, {tw, th}, screenW, screenH)) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        ++stats_.opaqueCopies;
    }
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// SDL's software renderer draws a turned picture pixel by pixel through its slowest path,
// some 250 instructions a pixel: the celebration's turning sun at full HD, 750 px across, took
// most of its frame. A picture made only of flat shapes is drawn as those shapes instead, one
// colour each, which it fills about eight times quicker; their edges are not smoothed, which
// small pictures would show, so only large ones go this way.
bool SdlBackend::DrawShapes(const DrawCommand& c, int id, const SDL_Color& col, int screenW, int screenH) {
    if (!drawShapes_) return false;
    const std::vector<sdl::FlatShape>* shapes = textures_->Shapes(id);
    if (!shapes) return false;
    const auto& p = c.corners;
    const float area = std::fabs((p[1].x - p[0].x) * (p[3].y - p[0].y) - (p[1].y - p[0].y) * (p[3].x - p[0].x));
    constexpr float kLargeArea = 200 * 200;
    if (area < kLargeArea) return false;
    float corners[4][2], uv[4][2];
    for (int k = 0; k < 4; ++k) {
        corners[k][0] = p[size_t(k)].x, corners[k][1] = p[size_t(k)].y;
        uv[k][0] = c.uv[size_t(k)].x, uv[k][1] = c.uv[size_t(k)].y;
    }
    const uint8_t tint[4] = {col.r, col.g, col.b, col.a};
    std::vector<sdl::ColouredVertex>& tris = shapeTriangles_;
    tris.clear();
    if (!sdl::AppendShapeTriangles(*shapes, corners, uv, tint, tris)) return false;
    std::vector<sdl::GeometryVertex>& pieces = geometryPieces_;
    std::vector<SDL_Vertex>& vertices = geometryVertices_;
    vertices.clear();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        sdl::GeometryVertex tri[3];
        for (int k = 0; k < 3; ++k) tri[k] = {tris[t + size_t(k)].x, tris[t + size_t(k)].y, 0, 0};
        pieces.clear();
        sdl::AppendDrawableTriangles(tri, 0, 0, screenW, screenH, pieces);
        const SDL_Color shade{tris[t].r, tris[t].g, tris[t].b, tris[t].a};
        for (const auto& v : pieces) vertices.push_back({{v.x, v.y}, shade, {0, 0}});
    }
    ++stats_.shapesDrawn;
    if (vertices.empty()) return true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
    return true;
}

void SdlBackend::Draw(const DrawList& frame, const std::vector<int>& ids) {
    FramebufferWarmed();
    const Color& cc = frame.clearColor;
    SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), ToByte(cc.a));
    SDL_RenderClear(renderer_);

    // SVGs are rasterised for the largest size any quad of this frame shows them at.
    textures_->BeginFrame();
    for (size_t i = 0; i < frame.commands.size(); ++i) {
        const auto& c = frame.commands[i];
        if (c.kind != DrawCommand::Kind::Quad || ids[i] < 0) continue;
        float uSpan = Distance(c.uv[0], c.uv[1]), vSpan = Distance(c.uv[0], c.uv[3]);
        float w = Distance(c.corners[0], c.corners[1]), h = Distance(c.corners[0], c.corners[3]);
        // Pixels the whole image would cover at this quad's scale.
        float needW = uSpan > 1e-6f ? w / uSpan : 0, needH = vSpan > 1e-6f ? h / vSpan : 0;
        textures_->Need(ids[i], needW, needH);
    }
    textures_->RasteriseNeeded(shrinkSerial_);
    stats_.svgRasters = textures_->rasters;
    stats_.rasterCacheHits = textures_->cacheHits;

    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    int screenW = 0, screenH = 0;
    SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
    std::vector<sdl::GeometryVertex>& pieces = geometryPieces_;
    std::vector<SDL_Vertex>& vertices = geometryVertices_;
    for (size_t i = 0; i < frame.commands.size(); ++i) {
        const auto& c = frame.commands[i];
        if (c.kind == DrawCommand::Kind::Text) {
            text_->Draw(c.rect, c.text, c.style);
            continue;
        }
        SDL_Texture* tex = nullptr;
        if (c.texture) {
            tex = textures_->Get(ids[i]);
            if (!tex) continue;  // a picture that failed to load: draw nothing rather than a box
        }
        SDL_Color col{ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b), ToByte(c.color.a)};
        // A picture of one colour (the round's fade) is a filled shape: no scaling at all.
        if (SDL_Color flat; tex && textures_->FlatColour(ids[i], flat)) {
            auto mod = [](Uint8 a, Uint8 b) { return Uint8((int(a) * int(b) + 127) / 255); };
            col = {mod(col.r, flat.r), mod(col.g, flat.g), mod(col.b, flat.b), mod(col.a, flat.a)};
            tex = nullptr;
            ++stats_.flatFills;
        }
        if (col.a == 0) continue;
        // An opaque picture drawn as it is comes out the same copied as blended, and the
        // software renderer copies far quicker than it blends. Anything tinted or faded stays
        // blended; so does a picture with a see-through rim, unless the rim is off screen.
        Resolution opaque;
        if (tex) {
            const bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
            if (plain) opaque = textures_->OpaqueArea(ids[i]);
            const Resolution size = textures_->RasterSize(ids[i]);
            const bool copy = opaque.width > 0 && opaque.width == size.width && opaque.height == size.height;
            SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            stats_.opaqueCopies += copy;
            if (copy) opaque = {};  // nothing more to decide
        }
        if (DrawAxisAligned(c, tex, col, opaque, screenW, screenH)) continue;
        if (tex && DrawShapes(c, ids[i], col, screenW, screenH)) continue;
        // Large turned quads are cut into pieces the software renderer can draw (it crashed
        // on the confetti's star burst at full HD); the others go as the two triangles they are.
        int tw = 0, th = 0;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        pieces.clear();
        for (int t = 0; t < 2; ++t) {
            sdl::GeometryVertex tri[3];
            for (int k = 0; k < 3; ++k) {
                int corner = kIndices[t * 3 + k];
                tri[k] = {c.corners[corner].x, c.corners[corner].y, c.uv[corner].x, c.uv[corner].y};
            }
            sdl::AppendDrawableTriangles(tri, tw, th, screenW, screenH, pieces);
        }
        if (pieces.empty()) continue;
        vertices.resize(pieces.size());
        for (size_t k = 0; k < pieces.size(); ++k) {
            vertices[k].position = {pieces[k].x, pieces[k].y};
            vertices[k].color = col;
            vertices[k].tex_coord = {pieces[k].u, pieces[k].v};
        }
        if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // colour alone blends by this
        SDL_RenderGeometry(renderer_, tex, vertices.data(), int(vertices.size()), nullptr, 0);
    }
    stats_.textRunsRendered = text_->runsRendered;
}

void SdlBackend::Present(const DrawList& frame) {
    // The sound library loads while the player looks at the first frame, from the second on
    // (drawn or not): the first frame's threads need not wait on the loader's lock, and a run
    // that ends with its first frame (a screenshot) does not wait for a library it never uses.
    if (++presents_ == 2) mixer_->StartOpening();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != lastOutput_.width || h != lastOutput_.height) {
        if (w < lastOutput_.width || h < lastOutput_.height) ++shrinkSerial_;
        lastOutput_ = {w, h};
        needRedraw_ = true;
    }
    uint64_t hash = frame.Hash();
    if (havePresented_ && hash == lastHash_ && !needRedraw_) {
        ++stats_.framesSkipped;  // the screen already shows it
        return;
    }
    last_ = frame;
    lastTextureIds_.resize(frame.commands.size());
    for (size_t i = 0; i < frame.commands.size(); ++i) lastTextureIds_[i] = TextureIdOf(frame.commands[i].texture);
    Draw(last_, lastTextureIds_);
    ++drawSerial_;
    if (captureAsked_) {
        captureAsked_ = false;
        capturedPng_.reset();  // it reads the pixels about to be replaced
        if (capturePrepared_.valid()) capturePrepared_.get();
        int w = 0, h = 0;
        if (ReadScreen(captured_, w, h)) {
            capturedSerial_ = drawSerial_;
            // Compressed from now on, on the shared workers.
            capturedPng_ = std::make_unique<sdl::ScreenPngEncoding>(captured_.data(), w, h, w * 4);
        } else {
            Log::Warning(std::string("The frame could not be kept for a screenshot: ") + SDL_GetError());
        }
    }
    SDL_RenderPresent(renderer_);
    lastHash_ = hash;
    havePresented_ = true;
    needRedraw_ = false;
    drewThisFrame_ = true;
    ++stats_.framesDrawn;
}

void SdlBackend::CaptureNextPresent() {
    captureAsked_ = true;
    // A fresh buffer's first touch (some 600 page faults at 960x640, about 2 ms) would come
    // just before the present: a worker does it while the frame is made.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const size_t pixels = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    if (capturePrepared_.valid() || captured_.size() >= pixels) return;
    capturedPng_.reset();  // it reads captured_, which is about to move
    capturedSerial_ = 0;
    capturePrepared_ = sdl::Workers::Compute().Async([this, pixels] { captured_.resize(pixels); });
}

bool SdlBackend::ReadScreen(std::vector<uint32_t>& out, int& width, int& height) {
    FramebufferWarmed();
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) {
        SDL_SetError("the screen has no pixels");
        return false;
    }
    // In the screen's own format the read is a plain copy; both of these keep the colours
    // where the PNG writer looks for them.
    Uint32 format = SDL_GetWindowPixelFormat(window_);
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) format = SDL_PIXELFORMAT_ARGB8888;
    out.resize(size_t(width) * size_t(height));
    return SDL_RenderReadPixels(renderer_, nullptr, format, out.data(), width * 4) == 0;
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
    FramebufferWarmed();
    bool read = true, ok = false;
    if (capturedPng_ && capturedSerial_ == drawSerial_) {
        ok = capturedPng_->Write(pngPath);
    } else {
        // No capture of what is on screen, and what was presented is gone from the back
        // buffer on most renderers: draw it again.
        Draw(last_, lastTextureIds_);
        ++stats_.screenshotsRedrawn;
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        read = ReadScreen(pixels, w, h);
        // The screen is opaque, whatever alpha the clear colour had: the file has no alpha.
        ok = read && sdl::WriteScreenPng(pngPath, pixels.data(), w, h, w * 4);
    }
    if (!ok) Log::Error("Screenshot " + pngPath + " failed: " + (read ? std::string("it could not be written") : SDL_GetError()));
    return ok;
}

bool SdlBackend::SaveScreenshotAt(const std::string& pngPath, int superSize) {
    if (superSize <= 1) return SaveScreenshot(pngPath);
    FramebufferWarmed();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int64_t W = int64_t(w) * superSize, H = int64_t(h) * superSize;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A quarter of a gigabyte of pixels at most, and what the renderer can hold as one picture.
    const int64_t maxSide = info.max_texture_width > 0 ? std::min(info.max_texture_width, info.max_texture_height) : 16384;
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE) || w <= 0 || h <= 0 || W > maxSide || H > maxSide ||
        W * H > (int64_t(1) << 26)) {
        Log::Error("Screenshot " + pngPath + " failed: " + std::to_string(superSize) + " times " + std::to_string(w) +
                   "x" + std::to_string(h) + " is more than this renderer draws off the screen");
        return false;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(W), int(H));
    if (!target) {
        Log::Error("Screenshot " + pngPath + " failed: " + SDL_GetError());
        return false;
    }
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    std::vector<uint32_t> pixels;
    if (ok) {
        // The draw clips to the output size, which is the target's while it is set.
        Draw(Magnified(last_, superSize), lastTextureIds_);
        pixels.resize(size_t(W) * size_t(H));
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), int(W) * 4) == 0;
    }
    const std::string sdlError = ok ? "" : SDL_GetError();
    SDL_SetRenderTarget(renderer_, before);
    SDL_DestroyTexture(target);
    // The pictures were rasterised for the large picture: the screen's next frame may draw them
    // at its own size again, as after the window shrank.
    ++shrinkSerial_;
    ++stats_.screenshotsRedrawn;
    if (ok) ok = sdl::WriteScreenPng(pngPath, pixels.data(), int(W), int(H), int(W) * 4);
    if (!ok)
        Log::Error("Screenshot " + pngPath + " failed: " + (sdlError.empty() ? std::string("it could not be written") : sdlError));
    return ok;
}

// ---- text -------------------------------------------------------------------------

Vector2 SdlBackend::MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    const auto& l = text_->Layout(utf8, style.fontSize, style.bold, style.wordWrap ? wrapWidth : 0);
    return {float(l.width), float(l.height)};
}

std::vector<char32_t> SdlBackend::MissingGlyphs() const { return text_->Missing(); }

// ---- audio ------------------------------------------------------------------------

void SdlBackend::WaitForSoundDevice() { mixer_->WaitUntilSettled(); }
ClipInfo SdlBackend::LoadAudio(const std::string& path) { return mixer_->Load(path); }
void SdlBackend::PlayOneShot(int source, int clip, float volume) { mixer_->PlayOneShot(source, clip, volume); }
void SdlBackend::PlayClip(int source, int clip, bool loop, float volume) { mixer_->PlayClip(source, clip, loop, volume); }
void SdlBackend::PauseSource(int source) { mixer_->Pause(source); }
void SdlBackend::ResumeSource(int source) { mixer_->Resume(source); }
void SdlBackend::StopSource(int source) { mixer_->Stop(source); }
void SdlBackend::StopOneShots(int source) { mixer_->StopOneShots(source); }
bool SdlBackend::IsSourcePlaying(int source) const { return mixer_->IsPlaying(source); }
void SdlBackend::SetSourceVolume(int source, float volume) { mixer_->SetVolume(source, volume); }

// ---- the world outside ------------------------------------------------------------

void SdlBackend::HttpGet(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                         HttpCallback done) {
#ifdef __EMSCRIPTEN__
    if (!http_) http_ = std::make_unique<sdl::HttpClient>();
#else
    if (!http_) http_ = std::make_unique<sdl::HttpClient>(httpLibrary_);
#endif
    http_->Get(url, options, std::move(deliverTo), std::move(done));
}

size_t SdlBackend::HttpRunning() const { return http_ ? http_->Running() : 0; }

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

bool SdlBackend::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Error("OpenURL: no address given");
        return false;
    }
    if (url[0] == '-') {
        // It would reach xdg-open as an option.
        Log::Error("OpenURL: refusing an address that starts with '-': " + url);
        return false;
    }
#ifdef PAIRS_OPEN_URL_WITH_XDG
    // Straight to xdg-open with an argument vector: the address never meets a shell.
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Error(std::string("OpenURL: ") + std::strerror(errno));
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        Log::Error(std::string("OpenURL: could not start xdg-open: ") + std::strerror(err));
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        close(report[0]);
        execvp(argv[0], argv);
        int err = errno;
        ssize_t unused = write(report[1], &err, sizeof err);
        (void)unused;
        _exit(127);
    }
    close(report[1]);
    // The child is reaped off the frame loop; failures end up in the log.
    std::thread([pid, fd = report[0], url] {
        int err = 0;
        ssize_t n;
        do n = read(fd, &err, sizeof err);
        while (n < 0 && errno == EINTR);
        close(fd);
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (n == ssize_t(sizeof err)) {
            Log::Error("Could not open " + url + ": xdg-open could not be started (" + std::strerror(err) + ")");
        } else if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            Log::Error("Could not open " + url + ": xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
        } else if (r == pid && WIFSIGNALED(status)) {
            Log::Error("Could not open " + url + ": xdg-open was killed by signal " + std::to_string(WTERMSIG(status)));
        }
    }).detach();
    return true;
#else
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
#endif
}

}  // namespace platform
