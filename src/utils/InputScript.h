#pragma once
// Replays taps, drags, presses and keys at given frames. One action per line:
//   FRAME tap X Y                       mouse down at FRAME, up at FRAME+1
//   FRAME down X Y | up X Y | move X Y  the left mouse button / pointer
//   FRAME drag X1 Y1 X2 Y2 FRAMES       press, move in FRAMES steps, release
//   FRAME touch ID began|moved|ended|canceled X Y
//   FRAME key escape|w|p|space|return|left|right|up|down
// X and Y are pixels from the top-left of the screen; '#' starts a comment.
#include <map>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace pairs {

class InputScript {
public:
    // A script past these is a mistake, not a test: frame 10^7 is two days of play at 60 frames
    // a second, and a drag keeps one event per frame in memory.
    static constexpr long kMaxFrame = 10'000'000;
    static constexpr int kMaxDragFrames = 100'000;
    // The whole script's work: each event is kept until its frame, so a thousand maximal
    // drags (24 KB of text) would be gigabytes before the window opens.
    static constexpr long kMaxEvents = 200'000;
    // A file larger than this is not an input script.
    static constexpr size_t kMaxBytes = 4 << 20;
    // Bad tokens are quoted in the error line up to this many bytes.
    static constexpr size_t kMaxQuoted = 80;
    // False with a message naming the line on any fault.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);
    // The events of one frame (counting from 1).
    std::vector<platform::InputEvent> EventsAt(long frame) const;
    long lastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

private:
    std::map<long, std::vector<platform::InputEvent>> events_;
    long eventCount_ = 0;
};

// Forwards to the real backend and adds the script's events to each frame's input. A scripted
// run is one that is checked afterwards, so each sound it starts goes to the log too, with the
// script's frame ("Sound at frame 42: .../voices/RU/STR_PICTURE_CAT.wav on source 7").
class ScriptedBackend final : public platform::Backend {
public:
    ScriptedBackend(platform::Backend& inner, InputScript script) : inner_(inner), script_(std::move(script)) {}
    platform::Vector2 ScreenSize() const override { return inner_.ScreenSize(); }
    std::vector<platform::Resolution> FullScreenResolutions() const override { return inner_.FullScreenResolutions(); }
    platform::Resolution CurrentResolution() const override { return inner_.CurrentResolution(); }
    void SetResolution(int w, int h, bool f) override { inner_.SetResolution(w, h, f); }
    bool IsFullScreen() const override { return inner_.IsFullScreen(); }
    void KeepScreenOn(bool on) override { inner_.KeepScreenOn(on); }
    platform::RuntimePlatform Platform() const override { return inner_.Platform(); }
    void Quit() override { inner_.Quit(); }
    bool QuitRequested() const override { return inner_.QuitRequested(); }
    void PollEvents(std::vector<platform::InputEvent>& out) override {
        inner_.PollEvents(out);
        auto more = script_.EventsAt(++frame_);
        out.insert(out.end(), more.begin(), more.end());
    }
    platform::TextureInfo LoadTexture(const std::string& p) override { return inner_.LoadTexture(p); }
    void Present(const platform::DrawList& f) override { inner_.Present(f); }
    bool SaveScreenshot(const std::string& p) override { return inner_.SaveScreenshot(p); }
    bool SaveScreenshotAt(const std::string& p, int k) override { return inner_.SaveScreenshotAt(p, k); }
    platform::Vector2 MeasureText(const std::string& t, const platform::TextStyle& s, float w) override {
        return inner_.MeasureText(t, s, w);
    }
    std::vector<char32_t> MissingGlyphs() const override { return inner_.MissingGlyphs(); }
    platform::ClipInfo LoadAudio(const std::string& p) override;
    void PlayOneShot(int s, int c, float v) override {
        LogSound(s, c);
        inner_.PlayOneShot(s, c, v);
    }
    void PlayClip(int s, int c, bool l, float v) override {
        LogSound(s, c);
        inner_.PlayClip(s, c, l, v);
    }
    void StopOneShots(int s) override { inner_.StopOneShots(s); }
    void PauseSource(int s) override { inner_.PauseSource(s); }
    void ResumeSource(int s) override { inner_.ResumeSource(s); }
    void StopSource(int s) override { inner_.StopSource(s); }
    bool IsSourcePlaying(int s) const override { return inner_.IsSourcePlaying(s); }
    void SetSourceVolume(int s, float v) override { inner_.SetSourceVolume(s, v); }
    bool OpenURL(const std::string& u) override { return inner_.OpenURL(u); }
    void HttpGet(const std::string& u, const platform::WebFetchOptions& o, std::shared_ptr<platform::MainThreadQueue> q,
                 platform::HttpCallback done) override {
        inner_.HttpGet(u, o, std::move(q), std::move(done));
    }
    size_t HttpRunning() const override { return inner_.HttpRunning(); }

private:
    void LogSound(int source, int clip) const;

    platform::Backend& inner_;
    InputScript script_;
    long frame_ = 0;
    std::map<int, std::string> clipPaths_;
};

}  // namespace pairs
