// The SDL backend's set-up and teardown, its window and screen, and the calls it hands on to
// its text, sound and web parts.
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

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#include "platform/Log.h"
#include "platform/backends/sdl/DisplayModes.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlWorkers.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/backends/sdl/BrowserHttp.h"
#else
#include "platform/backends/sdl/SdlHttp.h"
#endif
#include "platform/backends/sdl/SdlText.h"
#include "platform/backends/sdl/SdlTextures.h"

namespace platform {
namespace {
bool gBackendAlive = false;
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
    b->mixer_ = std::make_unique<sdl::Mixer>(o.decodeSoundsWhenFirstPlayed);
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
    b->textures_->SetRasterBudget(o.firstScreenRasterMs);
    b->textures_->SetFindOpaque(o.copyOpaquePictures);
    b->text_ = std::make_unique<sdl::TextEngine>(b->renderer_);
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(b->renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    b->drawShapes_ = o.drawFlatShapes && software;
    // The software renderer draws straight into the window's pixels, which stay as they were
    // between presents, so a frame may be drawn again only where it changed.
    b->drawParts_ = o.drawChangedPartOnly && software;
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
    DropStretched(true);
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

}  // namespace platform
