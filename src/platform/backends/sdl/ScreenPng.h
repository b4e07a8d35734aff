#pragma once
// The screenshot writer: a screen's pixels as a PNG file, its bands compressed on several threads.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace platform::sdl {

// An opaque screen of 32-bit pixels, red, green and blue where ARGB8888 has them (the top
// byte is not read), as an RGB PNG, compressed for speed rather than size: a screenshot is
// taken on the way out of a one-frame run, so it is on the clock. Bands of rows are
// compressed on up to `strips` threads at once (0: one per core, at most 8); the picture is
// the same for any count.
bool WriteScreenPng(const std::string& path, const uint32_t* argb, int width, int height, int pitchBytes,
                    int strips = 0);

// The same, compressing on threads started at once so that the caller can go on; Write waits
// for them and may be called again. Starting a thread waits while another thread loads a
// library, so a caller that knows one is about to load starts this first. The pixels must not
// change or go until the encoding is written or destroyed.
class ScreenPngEncoding {
public:
    ScreenPngEncoding(const uint32_t* argb, int width, int height, int pitchBytes, int strips = 0);
    ~ScreenPngEncoding();
    ScreenPngEncoding(const ScreenPngEncoding&) = delete;
    ScreenPngEncoding& operator=(const ScreenPngEncoding&) = delete;
    bool Write(const std::string& path);

    struct Band;

private:
    bool Finish();
    const unsigned char* pixels_;
    int width_, height_, pitchBytes_;
    std::vector<Band> bands_;
    std::vector<std::future<void>> pending_;  // the bands on the shared workers
    bool finished_ = false, ok_ = false;
    unsigned long adler_ = 1;
};

}  // namespace platform::sdl
