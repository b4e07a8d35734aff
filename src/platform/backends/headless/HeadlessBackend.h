#pragma once
// A deterministic backend for tests and benchmarks: settable screen and scripted input;
// it records what was drawn, heard and opened. Text is measured with a fixed metric:
// every character is fontSize/2 pixels wide and a line is fontSize*5/4 pixels high;
// wrapping breaks at spaces.
#include <map>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform {

struct RecordedFetch {
    std::string url;
    WebFetchOptions options;
};

struct PlayedSound {
    uint64_t presentIndex;  // how many frames had been presented when it played
    int source;
    int clip;
    std::string clipPath;
    float volume;
    bool oneShot;
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 800, int height = 480) : screen_{float(width), float(height)} {}

    // Scripting.
    void SetScreenSize(int w, int h) { screen_ = {float(w), float(h)}; }
    void Push(const InputEvent& e) { queued_.push_back(e); }
    void Tap(Vector2 topLeftPixels);  // mouse down and up, one frame apart (see Input)
    void MouseDown(Vector2 p) { Push({InputEvent::Type::MouseDown, p, 0, KeyCode::None}); }
    void MouseUp(Vector2 p) { Push({InputEvent::Type::MouseUp, p, 0, KeyCode::None}); }
    void Key(KeyCode k) { Push({InputEvent::Type::KeyDown, {}, 0, k}); }

    // Records.
    const DrawList& lastFrame() const { return last_; }
    uint64_t presentCount() const { return presents_; }
    const std::vector<PlayedSound>& sounds() const { return sounds_; }
    // Forgets the sounds played so far: the record grows with every sound, which a long
    // run measuring the game's own memory must not count.
    void ForgetSounds() { std::vector<PlayedSound>().swap(sounds_); }
    void ClearSounds() {
        sounds_.clear();
        shotStops_.clear();
    }
    // The sources whose one-shots were cut, with the number of frames presented by then.
    const std::vector<std::pair<uint64_t, int>>& oneShotStops() const { return shotStops_; }
    int CountSounds(const std::string& clipName) const;
    const std::vector<std::string>& openedUrls() const { return urls_; }
    std::vector<std::string> TextsDrawn() const;
    // Files the game asked a screenshot to be saved to (none is written).
    const std::vector<std::string>& screenshotsAsked() const { return screenshots_; }
    // The magnification each of them was asked at.
    const std::vector<int>& screenshotSuperSizes() const { return screenshotSuperSizes_; }
    bool openUrlFails = false;

    // HTTP: what a GET of exactly this address answers. An address with nothing served fails
    // as a refused connection would; plain http fails unless the options allow it, and a
    // body over the options' limit fails as on the real backends. Answers come at the next
    // frame, or, while holdHttp is set, at the frame after ReleaseHttp.
    void ServeHttp(const std::string& url, HttpResponse response) { served_[url] = std::move(response); }
    const std::vector<RecordedFetch>& fetches() const { return fetches_; }
    bool holdHttp = false;
    void ReleaseHttp();

    // Backend.
    Vector2 ScreenSize() const override { return screen_; }
    std::vector<Resolution> FullScreenResolutions() const override { return resolutions; }
    Resolution CurrentResolution() const override { return {int(screen_.x), int(screen_.y)}; }
    void SetResolution(int w, int h, bool full) override {
        screen_ = {float(w), float(h)};
        fullScreen_ = full;
    }
    bool IsFullScreen() const override { return fullScreen_; }
    void KeepScreenOn(bool on) override { screenKeptOn = on; }
    RuntimePlatform Platform() const override { return platform; }
    bool HasTouchScreen() const override { return touchScreen; }
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void PollEvents(std::vector<InputEvent>& out) override;
    TextureInfo LoadTexture(const std::string& path) override;
    void Present(const DrawList& frame) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    bool SaveScreenshotAt(const std::string& pngPath, int superSize) override;
    Vector2 MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) override;
    ClipInfo LoadAudio(const std::string& path) override;
    void PlayOneShot(int source, int clip, float volume) override;
    void PlayClip(int source, int clip, bool loop, float volume) override;
    void PauseSource(int source) override;
    void ResumeSource(int source) override;
    void StopSource(int source) override;
    void StopOneShots(int source) override { shotStops_.push_back({presents_, source}); }
    bool IsSourcePlaying(int source) const override;
    void SetSourceVolume(int source, float volume) override;
    bool OpenURL(const std::string& url) override;
    void HttpGet(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                 HttpCallback done) override;
    size_t HttpRunning() const override { return held_.size(); }

    std::vector<Resolution> resolutions = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool touchScreen = false;
    bool screenKeptOn = false;

    // Lines of text as the fixed metric lays them out (shared with tests).
    static std::vector<std::string> LayoutLines(const std::string& utf8, const TextStyle& style, float wrapWidth);

private:
    struct SourceState {
        int clip = -1;
        bool loop = false, playing = false, paused = false;
        float volume = 1;
    };
    Vector2 screen_;
    bool fullScreen_ = false, quit_ = false;
    std::vector<InputEvent> queued_;
    DrawList last_;
    uint64_t presents_ = 0;
    std::vector<PlayedSound> sounds_;
    std::vector<std::pair<uint64_t, int>> shotStops_;
    std::vector<std::string> urls_;
    std::vector<std::string> screenshots_;
    std::vector<int> screenshotSuperSizes_;
    std::vector<std::string> texturePaths_;
    std::vector<std::pair<std::string, float>> clips_;
    std::map<int, SourceState> sources_;
    struct HeldFetch {
        std::shared_ptr<MainThreadQueue> queue;
        HttpCallback done;
        HttpResponse response;
    };
    std::map<std::string, HttpResponse> served_;
    std::vector<RecordedFetch> fetches_;
    std::vector<HeldFetch> held_;
};

}  // namespace platform
