// The headless backend for tests and benchmarks.
#include "platform/backends/headless/HeadlessBackend.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/AudioFiles.h"

namespace platform {
namespace {
// Answers the engine's platform calls from memory and files and keeps a record of them, so a test
// can look at the outcome. Textures and clips get ids that are indexes into the lists of loaded
// files, and the play calls use the clip id to find the path they log. Present keeps the last
// frame, which TextsDrawn reads, and counts frames, and the sound log is stamped with that count.
// HTTP requests are answered from a table of served responses and posted to the main thread queue,
// or held until ReleaseHttp.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t CodepointCount(const std::string& s) {
    size_t n = 0;
    // Continuation bytes are skipped, so a two-byte letter counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void HeadlessBackend::Tap(Vector2 p) {
    MouseDown(p);
    MouseUp(p);
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    // Events are added after what the caller already has, then cleared so that each is delivered
    // once.
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

TextureInfo HeadlessBackend::LoadTexture(const std::string& path) {
    std::string data = ReadFile(path);
    // A missing file and an empty one look alike here; both give the default info and use up no
    // id.
    if (data.empty()) return {};
    TextureInfo info;
    // A PNG holds its width at byte 16 and its height at byte 20, both big-endian. The size test
    // covers the last byte read, 23.
    if (data.size() > 24 && data.compare(1, 3, "PNG") == 0) {
        auto be = [&](size_t o) {
            return (uint32_t(uint8_t(data[o])) << 24) | (uint32_t(uint8_t(data[o + 1])) << 16) |
                   (uint32_t(uint8_t(data[o + 2])) << 8) | uint32_t(uint8_t(data[o + 3]));
        };
        info.width = int(be(16));
        info.height = int(be(20));
    } else {
        auto svg = data.find("<svg");
        if (svg == std::string::npos) return {};
        // Only the opening tag is searched, so the width of a shape inside the drawing isn't taken
        // for the picture's.
        std::string tag = data.substr(svg, data.find('>', svg) - svg);
        std::smatch m;
        // The white space required before the name keeps "stroke-width" from matching.
        static const std::regex w(R"(\swidth\s*=\s*["']([0-9.]+))"), h(R"(\sheight\s*=\s*["']([0-9.]+))"),
            vb(R"(viewBox\s*=\s*["']\s*[-0-9.]+[\s,]+[-0-9.]+[\s,]+([0-9.]+)[\s,]+([0-9.]+))");
        if (std::regex_search(tag, m, w)) info.width = int(std::lround(std::stod(m[1])));
        if (std::regex_search(tag, m, h)) info.height = int(std::lround(std::stod(m[1])));
        // If either size is missing, both come from the viewBox: "0 0 24 16" gives 24 by 16.
        if ((!info.width || !info.height) && std::regex_search(tag, m, vb)) {
            info.width = int(std::lround(std::stod(m[1])));
            info.height = int(std::lround(std::stod(m[2])));
        }
        if (!info.width || !info.height) return {};
    }
    // Taken before the push, so the id is the index of the new entry and the first texture gets 0.
    info.id = int(texturePaths_.size());
    texturePaths_.push_back(path);
    return info;
}

void HeadlessBackend::Present(const DrawList& frame) {
    last_ = frame;
    ++presents_;
}

bool HeadlessBackend::SaveScreenshot(const std::string& pngPath) { return SaveScreenshotAt(pngPath, 1); }

bool HeadlessBackend::SaveScreenshotAt(const std::string& pngPath, int superSize) {
    // Recorded although nothing is written, so a test can see what was asked for.
    screenshots_.push_back(pngPath);
    screenshotSuperSizes_.push_back(superSize);
    return false;  // no pixels to write
}

std::vector<std::string> HeadlessBackend::LayoutLines(const std::string& text, const TextStyle& style, float wrapWidth) {
    // Every character counts as half the font size wide, which makes layouts the same on every
    // machine.
    float cw = float(style.fontSize) / 2;
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string para;
    while (std::getline(ss, para, '\n')) {
        if (!style.wordWrap || wrapWidth <= 0) {
            lines.push_back(para);
            continue;
        }
        std::string line, word;
        std::stringstream ws(para);
        while (ws >> word) {
            std::string cand = line.empty() ? word : line + " " + word;
            // At font size 20 and width 100, "hello world" needs 11 * 10 = 110 and breaks before
            // "world". A single word wider than the limit stays whole on its own line.
            if (!line.empty() && float(CodepointCount(cand)) * cw > wrapWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = cand;
            }
        }
        lines.push_back(line);
    }
    // getline yields nothing for an empty text, which still has to measure one line high.
    if (lines.empty()) lines.push_back("");
    return lines;
}

Vector2 HeadlessBackend::MeasureText(const std::string& utf8, const TextStyle& style, float wrapWidth) {
    auto lines = LayoutLines(utf8, style, wrapWidth);
    size_t longest = 0;
    for (auto& l : lines) longest = std::max(longest, CodepointCount(l));
    // "hello" over "world" at font size 20 measures 50 by 50: 5 * 20 / 2 wide and 2 * 20 * 1.25
    // high.
    return {float(longest) * float(style.fontSize) / 2, float(lines.size()) * float(style.fontSize) * 1.25f};
}

ClipInfo HeadlessBackend::LoadAudio(const std::string& path) {
    AudioFileInfo f = InspectAudioFile(path);
    if (f.seconds < 0) return {};
    ClipInfo c;
    c.id = int(clips_.size());
    c.lengthSeconds = f.seconds;
    clips_.push_back({path, c.lengthSeconds});
    return c;
}

void HeadlessBackend::PlayOneShot(int source, int clip, float volume) {
    if (clip < 0 || clip >= int(clips_.size())) return;
    // Only logged: a one-shot leaves the state of the source alone, so IsSourcePlaying doesn't
    // change.
    sounds_.push_back({presents_, source, clip, clips_[size_t(clip)].first, volume, true});
}

void HeadlessBackend::PlayClip(int source, int clip, bool loop, float volume) {
    if (clip < 0 || clip >= int(clips_.size())) return;
    auto& s = sources_[source];
    // Replaces the whole state, so whatever the source played before is gone, along with its pause
    // and volume.
    s = {clip, loop, true, false, volume};
    sounds_.push_back({presents_, source, clip, clips_[size_t(clip)].first, volume, false});
}

void HeadlessBackend::PauseSource(int source) {
    if (auto it = sources_.find(source); it != sources_.end() && it->second.playing) it->second.paused = true;
}
void HeadlessBackend::ResumeSource(int source) {
    if (auto it = sources_.find(source); it != sources_.end()) it->second.paused = false;
}
void HeadlessBackend::StopSource(int source) {
    // The entry goes back to its defaults, volume included.
    if (auto it = sources_.find(source); it != sources_.end()) it->second = {};
}
bool HeadlessBackend::IsSourcePlaying(int source) const {
    auto it = sources_.find(source);
    return it != sources_.end() && it->second.playing && !it->second.paused;
}
void HeadlessBackend::SetSourceVolume(int source, float volume) { sources_[source].volume = volume; }

bool HeadlessBackend::OpenURL(const std::string& url) {
    if (openUrlFails) return false;
    urls_.push_back(url);
    return true;
}

int HeadlessBackend::CountSounds(const std::string& clipName) const {
    int n = 0;
    for (auto& s : sounds_) {
        // Directory and last extension are cut off: "sounds/hit.wav" is counted under "hit".
        auto slash = s.clipPath.find_last_of('/');
        std::string file = s.clipPath.substr(slash == std::string::npos ? 0 : slash + 1);
        auto dot = file.find_last_of('.');
        n += file.substr(0, dot) == clipName;
    }
    return n;
}

std::vector<std::string> HeadlessBackend::TextsDrawn() const {
    std::vector<std::string> out;
    for (auto& c : last_.commands)
        if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
    return out;
}

void HeadlessBackend::HttpGet(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                              HttpCallback done) {
    // Recorded before any check, so refused requests are listed too.
    fetches_.push_back({url, options});
    HttpResponse r;
    auto it = served_.find(url);
    if (url.rfind("https://", 0) != 0 && !(options.allowPlainHttp && url.rfind("http://", 0) == 0)) {
        r.error = "the address's scheme is not allowed: " + url;
    } else if (it == served_.end()) {
        r.error = "Could not connect (nothing is served at " + url + ")";
    } else if (it->second.error.empty() && it->second.body.size() > options.maxBodyBytes) {
        r.status = it->second.status;
        r.error = BodyTooLargeError(options.maxBodyBytes);
    } else {
        // Copied, not moved, so the same address can be fetched again.
        r = it->second;
    }
    if (holdHttp) {
        // The answer is already settled here; changing the served table before ReleaseHttp doesn't
        // alter it.
        held_.push_back({std::move(deliverTo), std::move(done), std::move(r)});
        return;
    }
    // Posted even though the answer is ready, so the callback runs from the queue and not inside
    // this call.
    deliverTo->Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
}

void HeadlessBackend::ReleaseHttp() {
    // The list is emptied before posting, and the answers go out in the order of their requests.
    auto held = std::move(held_);
    held_.clear();
    for (auto& h : held) h.queue->Post([done = std::move(h.done), r = std::move(h.response)]() mutable { done(std::move(r)); });
}

}  // namespace platform
