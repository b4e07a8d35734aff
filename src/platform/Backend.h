#pragma once
// The one seam to the operating system. The engine asks the backend for input, hands it
// the frame to draw and plays sounds through it; nothing above this layer sees SDL.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Http.h"
#include "platform/MainThreadQueue.h"
#include "platform/Math.h"

namespace platform {

enum class KeyCode { None, Escape, W, P, Space, Return, Left, Right, Up, Down };

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer, Headless };

struct InputEvent {
    enum class Type { MouseDown, MouseUp, MouseMove, TouchBegan, TouchMoved, TouchEnded, TouchCanceled, KeyDown, Quit };
    Type type = Type::MouseMove;
    Vector2 position;  // screen pixels from the top-left, y down
    int fingerId = 0;
    KeyCode key = KeyCode::None;
};

struct Resolution {
    int width = 0, height = 0;
    bool operator==(const Resolution&) const = default;
};

struct TextureInfo {
    int id = -1;
    int width = 0, height = 0;  // intrinsic size in pixels (an SVG's own size)
};

struct ClipInfo {
    int id = -1;
    float lengthSeconds = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Screen and platform.
    virtual Vector2 ScreenSize() const = 0;  // drawable size in pixels
    virtual std::vector<Resolution> FullScreenResolutions() const = 0;  // smallest first
    virtual Resolution CurrentResolution() const = 0;
    // The whole display the window is on (not the window): by default its largest mode.
    virtual Resolution DisplayResolution() const {
        auto modes = FullScreenResolutions();
        return modes.empty() ? CurrentResolution() : modes.back();
    }
    virtual void SetResolution(int width, int height, bool fullScreen) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void KeepScreenOn(bool on) = 0;
    virtual RuntimePlatform Platform() const = 0;
    // A finger can reach the screen (a phone, a tablet, a touch display).
    virtual bool HasTouchScreen() const { return false; }
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;

    // Input: events since the last call, oldest first.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;

    // Rendering.
    virtual TextureInfo LoadTexture(const std::string& path) = 0;  // id -1 when it can't be read
    virtual void Present(const DrawList& frame) = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // The frame last shown, superSize times as wide and as high, drawn anew at that size
    // (pictures and text rendered for it, not the screen's pixels stretched). 1: SaveScreenshot.
    virtual bool SaveScreenshotAt(const std::string& pngPath, int superSize) {
        return superSize == 1 && SaveScreenshot(pngPath);
    }

    // Text: size of the laid-out block (with wrapping when style.wordWrap and wrapWidth > 0),
    // padding not included.
    virtual Vector2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) = 0;
    // Characters met so far that no font could draw.
    virtual std::vector<char32_t> MissingGlyphs() const { return {}; }

    // Audio. Sources are numbered by the engine.
    virtual ClipInfo LoadAudio(const std::string& path) = 0;
    virtual void PlayOneShot(int source, int clip, float volume) = 0;
    virtual void PlayClip(int source, int clip, bool loop, float volume) = 0;
    virtual void PauseSource(int source) = 0;
    virtual void ResumeSource(int source) = 0;
    virtual void StopSource(int source) = 0;
    // Cuts the one-shots this source started that are still sounding.
    virtual void StopOneShots(int /*source*/) {}
    virtual bool IsSourcePlaying(int source) const = 0;
    virtual void SetSourceVolume(int source, float volume) = 0;

    // The world outside.
    virtual bool OpenURL(const std::string& url) = 0;
    // HTTP GET. Returns at once; the answer is posted to deliverTo, so done runs on the main
    // thread at the start of a later frame, never inside HttpGet. Once deliverTo is closed
    // (its engine is gone) a transfer still running is abandoned and done never runs.
    virtual void HttpGet(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                         HttpCallback done) = 0;
    // Transfers that have not finished yet.
    virtual size_t HttpRunning() const = 0;
};

}  // namespace platform
