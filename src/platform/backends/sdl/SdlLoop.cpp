// The SDL backend's main loop: frames at the display's rate, idling when nothing moves, and the
// browser's loop driven by the page.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
using Json = nlohmann::json;
#endif

#include "platform/Log.h"
#include "platform/backends/sdl/IdlePacer.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlText.h"
#include "platform/backends/sdl/SdlTextures.h"

namespace platform {
namespace {
// After this many frames in a row with no input, and at most one of them drawn, the loop idles
// (see sdl::IdlePacer).
constexpr int kIdleAfterFrames = 10;
constexpr Uint64 kIdleFps = 15;
}  // namespace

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
    if (!firstScreenComplete_) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

void SdlBackend::BrowserTick(void* self) {
    auto& b = *static_cast<SdlBackend*>(self);
    const double now = emscripten_get_now();
    float dt = b.fixedStep_ > 0 ? b.fixedStep_ : b.browserPrevious_ > 0 ? float((now - b.browserPrevious_) / 1000.0) : 1.0f / 60;
    dt = std::min(dt, 0.25f);  // a tab brought back must not jump the game ahead
    if (b.suspended_) dt = 0;
    // Game time starts with the first screen complete: until then the page shows its castle.
    const bool wasComplete = b.firstScreenComplete_;
    if (!wasComplete) dt = 0;
    b.browserPrevious_ = now;
    b.browserGameSeconds_ += dt;
    b.eventsThisFrame_ = 0;
    b.drewThisFrame_ = false;
    // The game's first frame is kept while its pictures come in: the frames until then only
    // rasterise more of them (the game itself stands still meanwhile, and its frame would be
    // the same), so that each stays short.
    bool more = true;
    if (!wasComplete && b.firstScreenAsked_) {
        const DrawList first = b.last_;
        b.Present(first);
    } else {
        more = b.browserFrame_(dt) && !b.quit_;
    }
    const double took = emscripten_get_now() - now;
    ++b.browserFrames_;
    // For the page: when the first frame was on screen, and how long each frame took.
    EM_ASM({ if (Module.pairsOnFrame) Module.pairsOnFrame($0, $1); }, !wasComplete && b.firstScreenComplete_ ? 1 : 0, took);
    // While the first screen is made, frame after frame with a bit of it each, the next comes
    // as soon as the browser has had its turn, not at the screen's next refresh.
    if (!wasComplete) emscripten_set_main_loop_timing(b.firstScreenComplete_ ? EM_TIMING_RAF : EM_TIMING_SETIMMEDIATE, b.firstScreenComplete_ ? 1 : 0);
    if (!more) {
        emscripten_cancel_main_loop();
        return;
    }
    if (b.afterFrame_ && b.afterFrame_([] { emscripten_resume_main_loop(); })) emscripten_pause_main_loop();
}
#endif

}  // namespace platform
