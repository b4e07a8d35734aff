#pragma once
// The real backend: one SDL2 window, pictures through SDL2_image (SVG drawn sharp at the size
// shown, loaded when the first picture is not in the raster cache), text through SDL2_ttf with a per-character font fallback, sound through SDL2_mixer.
// SDL is process-wide, so only one SdlBackend exists at a time.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/backends/sdl/ScreenPng.h"
#include "platform/backends/sdl/SdlChangedArea.h"
#include "platform/backends/sdl/RasterClipping.h"
#include "platform/backends/sdl/FlatShapes.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Color;
struct SDL_Vertex;
struct SDL_Rect;

namespace platform {

struct SdlOptions {
    int width = 960, height = 640;  // window size in window coordinates
    // The size was not chosen now (it is the one used last): cut it to the display's usable
    // area, so that a size saved on a larger screen, or written by hand, still opens a window
    // that fits (and is saved back as that).
    bool fitToDisplay = false;
    bool fullScreen = false;        // starts full screen at the desktop's resolution
    std::string title = "Castle Pairs";
    int maxFps = 60;
    // Where rasterised pictures are kept between runs; empty: nowhere.
    std::string rasterCacheDir;
    // The desktop's download library, loaded at the first download (tests name one that is
    // not there).
    std::string httpLibrary = "libcurl.so.4";
    // The picture library, loaded at the first picture not found in the raster cache (tests
    // name one that is not there).
    std::string imageLibrary = "libSDL2_image-2.0.so.0";
    // Opaque pictures (or whose part on screen is opaque) are copied without blending when
    // drawn untinted (off: all are blended, for tests that compare the two).
    bool copyOpaquePictures = true;
    // Large turned pictures made only of flat shapes are drawn as those shapes on the software
    // renderer (off: as their rasters, for tests that compare the two).
    bool drawFlatShapes = true;
    // On the software renderer, a frame that changes only a small part of the screen draws and
    // shows only that part (off: every frame drawn whole, for tests that compare the two).
    bool drawChangedPartOnly = true;
#ifdef __EMSCRIPTEN__
    // The first screen's pictures are rasterised over several frames, this long each, and
    // that screen is first shown when all are in (see FirstScreenComplete); later screens
    // rasterise all they need at once. 0: all at once from the start. The browser's page is
    // unresponsive for as long as one frame takes.
    double firstScreenRasterMs = 5;
    // Short sounds are decoded when first played (see sdl::Mixer): the browser has no thread
    // to read them on beside the first frames.
    bool decodeSoundsWhenFirstPlayed = true;
#else
    double firstScreenRasterMs = 0;
    bool decodeSoundsWhenFirstPlayed = false;
#endif
};

// Counters for diagnostics and tests.
struct SdlStats {
    uint64_t framesDrawn = 0;       // presents that reached the screen
    uint64_t framesSkipped = 0;     // presents of a frame equal to the one on screen
    uint64_t textRunsRendered = 0;  // text runs rasterised (misses of the run cache)
    uint64_t svgRasters = 0;        // SVG rasterisations, including the one at load
    uint64_t rasterCacheHits = 0;   // rasters read from the cache instead
    uint64_t svgProbes = 0;         // small trial rasters of pictures drawn large
    uint64_t opaqueCopies = 0;      // quads of opaque pictures drawn without blending
    uint64_t flatFills = 0;         // quads of one-colour pictures drawn as filled shapes
    uint64_t shapesDrawn = 0;       // turned pictures of flat shapes drawn as those shapes
    uint64_t screenshotsRedrawn = 0;  // screenshots that had to draw their frame a second time
    uint64_t framesDrawnInPart = 0;  // of framesDrawn, those drawn and shown only where they changed
    uint64_t pixelsDrawnInPart = 0;  // the pixels those covered
};

namespace sdl {
class TextEngine;
class TextureStore;
class Mixer;
#ifdef __EMSCRIPTEN__
class BrowserHttp;
using HttpClient = BrowserHttp;
#else
class CurlHttp;
using HttpClient = CurlHttp;
#endif
}  // namespace sdl

class SdlBackend final : public Backend {
public:
    // Null, with the reason in error, when there is no display or no window can be made.
    // A display counts as missing when SDL fell back to its offscreen driver by itself;
    // asking for it with SDL_VIDEODRIVER=offscreen is fine (tests do).
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Calls frame(dt) until it returns false or a quit is requested. Frames are capped at
    // maxFps; once the screen has been still and input quiet for a few frames, it waits for
    // events at about 15 frames/s instead, and any event wakes it at once.
    void Run(const std::function<bool(float dt)>& frame);
#ifdef __EMSCRIPTEN__
    // The browser's loop: frame(dt) runs once per animation frame, from the browser, until it
    // returns false. Returns at once; the backend and whatever frame uses must outlive it.
    // afterFrame, when set, runs after each frame and may hold the next one back until it
    // calls the function it is given (a write to persistent storage, for example).
    // What the screen shows, for the page's tests: pictures and text with their rectangles
    // in page pixels, as JSON.
    std::string DescribeFrame() const;
    using Resume = void (*)();
    void RunInBrowser(std::function<bool(float dt)> frame, std::function<bool(Resume resume)> afterFrame = {});
#endif
    // When > 0, every dt given to the frame is this value (reproducible runs).
    void SetFixedStep(float seconds) { fixedStep_ = seconds; }
    // The last windowed size, in window coordinates like SdlOptions (kept while full screen).
    Resolution WindowSize() const { return windowed_; }

    const SdlStats& Stats() const { return stats_; }
    // The sound device opens in the background; this waits until it is open or given up.
    // For tests and tools: the game itself never waits for it.
    void WaitForSoundDevice();
    // Whether a frame with every picture it shows has been drawn (at once, unless
    // SdlOptions::firstScreenRasterMs spreads the first screen's pictures over frames).
    bool FirstScreenComplete() const { return firstScreenComplete_; }
    // The mixer, for tests and tools that look at what it plays.
    const sdl::Mixer& mixer() const { return *mixer_; }
    // What the window shows now, as it was drawn, in ReadScreen's layout; for tests.
    bool ReadShown(std::vector<uint32_t>& out, int& width, int& height) { return ReadScreen(out, width, height); }
    // The size a texture is currently rasterised at ({0, 0} for an unknown id).
    Resolution TextureRasterSize(int id) const;

    // Backend.
    Vector2 ScreenSize() const override;
    std::vector<Resolution> FullScreenResolutions() const override;
    Resolution CurrentResolution() const override;
    Resolution DisplayResolution() const override;
    // Minimised or sent to the background: game time stands still.
    bool Suspended() const { return suspended_; }
    // Full screen at the display's size, or back to the last window.
    void ToggleFullScreen();
    void SetResolution(int width, int height, bool fullScreen) override;
    bool IsFullScreen() const override;
    void KeepScreenOn(bool on) override;
    RuntimePlatform Platform() const override;
    bool HasTouchScreen() const override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void PollEvents(std::vector<InputEvent>& out) override;
    TextureInfo LoadTexture(const std::string& path) override;
    void Present(const DrawList& frame) override;
    // The next frame drawn is also read back just before it is shown, so that a screenshot
    // of it needs no second drawing: the back buffer is gone after the present on most
    // renderers. For a run that knows which frame is its last.
    void CaptureNextPresent();
    // The frame last shown: from its capture when it has one, else drawn again.
    bool SaveScreenshot(const std::string& pngPath) override;
    // Drawn again into a picture of its own, off the screen, at superSize times the size.
    bool SaveScreenshotAt(const std::string& pngPath, int superSize) override;
    // wrapWidth is the width the text itself may take: padding already taken off, as when
    // drawing a label whose rect minus padding is that wide.
    Vector2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) override;
    std::vector<char32_t> MissingGlyphs() const override;
    ClipInfo LoadAudio(const std::string& path) override;
    void PlayOneShot(int source, int clip, float volume) override;
    void PlayClip(int source, int clip, bool loop, float volume) override;
    void PauseSource(int source) override;
    void ResumeSource(int source) override;
    void StopSource(int source) override;
    void StopOneShots(int source) override;
    bool IsSourcePlaying(int source) const override;
    void SetSourceVolume(int source, float volume) override;
    bool OpenURL(const std::string& url) override;
    void HttpGet(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                 HttpCallback done) override;
    size_t HttpRunning() const override;

private:
    SdlBackend() = default;
    struct Finger {
        int64_t touch = 0, finger = 0;  // SDL's ids
        int id = 0;                     // the small number the engine sees
        Vector2 position;
    };
    Vector2 WindowToDrawable() const;
    void HandleEvent(const void* sdlEvent, std::vector<InputEvent>& out);
    void RequestQuit(std::vector<InputEvent>& out);
    void CancelTouches(std::vector<InputEvent>& out);
    void Draw(const DrawList& frame, const std::vector<int>& textureIds);
    // Rasterises what the frame needs at the sizes it shows; true when any picture's raster was
    // made or replaced.
    bool PrepareTextures(const DrawList& frame, const std::vector<int>& ids);
    void DrawCommands(const DrawList& frame, const std::vector<int>& ids);
    // Only the boxes of the screen, each cleared and drawn again with what covers it; false
    // (nothing drawn) when a picture's raster changed, which may show anywhere.
    bool DrawPart(const DrawList& frame, const std::vector<int>& ids, const std::vector<sdl::PixelBox>& boxes);
    sdl::PixelBox Place(const DrawCommand& c);
    // tex's src part stretched to w x h, unblended, kept while partial frames use it.
    SDL_Texture* Stretched(SDL_Texture* tex, const SDL_Rect& src, int w, int h);
    void DropStretched(bool all);
    // A large turned picture of flat shapes drawn as those shapes on the software renderer; false
    // when it is not one, so that it is drawn as a picture.
    bool DrawShapes(const DrawCommand& c, int id, const SDL_Color& col, int screenW, int screenH);
    // opaque: the part of tex that may be copied unblended, when that is not all of it.
    bool DrawAxisAligned(const DrawCommand& c, SDL_Texture* tex, const SDL_Color& col, Resolution opaque, int screenW,
                         int screenH);
    // What the renderer has drawn, as 32-bit pixels with red, green and blue where ARGB8888
    // has them, rows packed; false (SDL's error set) when it cannot be read.
    bool ReadScreen(std::vector<uint32_t>& out, int& width, int& height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::TextureStore> textures_;
    std::unique_ptr<sdl::TextEngine> text_;
    std::unique_ptr<sdl::Mixer> mixer_;
    std::unique_ptr<sdl::HttpClient> http_;  // made at the first download
    std::string httpLibrary_;
    SdlStats stats_;

#ifdef __EMSCRIPTEN__
    std::function<bool(float)> browserFrame_;
    std::function<bool(Resume)> afterFrame_;
    double browserPrevious_ = 0;
    static void BrowserTick(void* self);
    uint64_t browserFrames_ = 0;
    double browserGameSeconds_ = 0;  // the game time handed to the frames, for the page's tests
    friend void SetBrowserPageHidden(bool hidden);
    friend void BrowserFontsArrived();
#endif
    int maxFps_ = 60;
    float fixedStep_ = 0;
    bool quit_ = false;
    bool suspended_ = false;
    bool firstScreenComplete_ = false;
    bool firstScreenAsked_ = false;  // its frame (last_) waits for pictures
    Resolution windowed_;

    std::vector<Finger> fingers_;
    int eventsThisFrame_ = 0;

    // The frame on screen, so that an unchanged one is skipped and a screenshot can redraw it.
    DrawList last_;
    std::vector<int> lastTextureIds_;
    uint64_t lastHash_ = 0;
    bool havePresented_ = false;
    int presents_ = 0;  // frames asked to be presented, drawn or not
    bool needRedraw_ = true;
    bool drewThisFrame_ = false;
    Resolution lastOutput_;
    uint64_t shrinkSerial_ = 0;  // counts window shrinks, so SVGs may rasterise smaller after one
    // Frames drawn, and which of them is in captured_ (0: none), being compressed by
    // capturedPng_; its pixels are the screen's own 32-bit format, the top byte unused.
    uint64_t drawSerial_ = 0;
    uint64_t capturedSerial_ = 0;
    bool captureAsked_ = false;
    std::vector<uint32_t> captured_;
    std::unique_ptr<sdl::ScreenPngEncoding> capturedPng_;  // after captured_: it goes first
    std::future<void> capturePrepared_;  // captured_ sized on a worker while the frame is made
    // The window's pixels touched on a worker while the first scene loads (see
    // WarmFramebuffer); anything that may replace or draw into them waits for it first.
    std::future<void> framebufferWarming_;
    void WarmFramebuffer();
    void FramebufferWarmed() {
        if (framebufferWarming_.valid()) framebufferWarming_.wait();
    }
    // Scratch for the triangles of turned quads, kept so that a frame allocates nothing.
    std::vector<sdl::GeometryVertex> geometryPieces_;
    std::vector<SDL_Vertex> geometryVertices_;
    std::vector<sdl::ColouredVertex> shapeTriangles_;
    bool drawShapes_ = false;  // the software renderer, and drawFlatShapes
    bool drawParts_ = false;   // the software renderer, and drawChangedPartOnly
    // The box being drawn again, while DrawPart runs (empty otherwise).
    sdl::PixelBox drawBox_;
    uint64_t rastersSeen_ = 0;
    uint64_t partSerial_ = 0;  // counts partial frames
    struct StretchedCopy {
        SDL_Texture* from = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0, w = 0, h = 0;
        SDL_Texture* texture = nullptr;
        uint64_t usedAt = 0;  // partSerial_
    };
    std::vector<StretchedCopy> stretched_;
};

}  // namespace platform
