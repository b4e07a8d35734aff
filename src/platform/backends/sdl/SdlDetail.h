#pragma once
// Small pieces of the SDL backend that need no SDL: UTF-8, the line-breaking rules, SVG sizes,
// volumes. Kept apart so that tests can check them with exact, made-up metrics.
#include <bit>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Backend.h"

namespace platform::sdl {

// Invalid bytes become U+FFFD, so that a broken string still shows where it broke.
std::u32string DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view s);

// Marks drawn on top of or beside the letter before them (accents, Thai vowels and tones,
// Devanagari vowel signs). They stay in the same font run and on the same line as that letter.
bool IsCombiningMark(char32_t c);
// Invisible format characters (joiners, variation selectors): never reported as missing.
bool IsDefaultIgnorable(char32_t c);
// Scripts written without spaces between words (CJK, kana, Thai...): a line may break
// between any two of their characters.
bool BreaksAnywhere(char32_t c);

// Writing systems, as far as choosing a font goes. Common characters (spaces, digits,
// punctuation) and marks go with the letters around them.
enum class Script { Common, Inherited, Latin, Greek, Cyrillic, Thai, Devanagari, Cjk, Other };
Script ScriptOf(char32_t c);

// Cuts a line into runs of one script each, so that a word is drawn in one font: a font that
// has a few letters of another script (Andika has some Greek for phonetics) must not make a
// word of that script patchy.
std::vector<std::u32string> SplitScriptRuns(std::u32string_view line);

// Splits a word into pieces that must not be separated at a line end.
std::vector<std::u32string> SplitClusters(std::u32string_view word);

// Greedy word wrap of one paragraph (no '\n' inside) into lines no wider than maxWidth,
// as measured by width(). Breaks at spaces; a word written in a script without spaces may
// break between characters when it doesn't fit; any other word longer than a line is kept
// whole. An empty paragraph gives one empty line.
std::vector<std::u32string> WrapParagraph(std::u32string_view paragraph, float maxWidth,
                                          const std::function<float(const std::u32string&)>& width);

// The intrinsic size an SVG file declares on its <svg> tag: width and height, else viewBox.
// {0, 0} when it declares none.
Resolution SvgIntrinsicSize(std::string_view fileText);

// Display modes as a player would choose among them: one entry per size, smallest first,
// empty sizes left out.
std::vector<Resolution> UniqueSortedResolutions(std::vector<Resolution> modes);

// 0..1 (more is allowed and clamps) to SDL_mixer's 0..128.
int MixerVolume(float volume);
// Sound effects are mixed below full scale, so that the few that start together (a wrong
// pair and the flip, the victory tune, a found pair and the flip) add up without clipping.
constexpr float kEffectsHeadroom = 0.7f;
int EffectsMixerVolume(float volume);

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

// A stretched copy: texels [sx, sx + sw) x [sy, sy + sh) of a picture spread over the screen
// rectangle (dx, dy, dw, dh), mirrored along x and/or y.
struct StretchedCopy {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float dx = 0, dy = 0, dw = 0, dh = 0;
    bool flipX = false, flipY = false;
};
// Cuts the copy to the screen: the texels wholly off screen go and the screen rectangle shrinks
// by exactly their share, so every texel left lands where it did. SDL's software renderer
// scales a blended or tinted copy through a temporary surface the size of its screen rectangle,
// off-screen part included. False when nothing of it is on the screen.
bool ClipStretchedCopy(StretchedCopy& c, int screenWidth, int screenHeight);

// One corner of a textured triangle: its place on screen in pixels and its texture coordinates.
struct GeometryVertex {
    float x = 0, y = 0, u = 0, v = 0;
};

// SDL's software renderer works a triangle's texture coordinates out in 32-bit integers: the
// texel coordinate of a corner times the triangle's area (in half pixels) must stay below 2^31,
// else the pixels read come from outside the texture and the program may crash. A large turned
// quad with a texture rasterised at its size passes that from about 800 pixels on. Corners far
// off screen overflow its edge tests the same way.
// True when the renderer can draw this triangle as it is.
bool SoftwareRasterCanDraw(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                           int screenHeight);
// Appends the triangle to out (three corners each) as it is when SoftwareRasterCanDraw says so;
// otherwise cut to the screen and into smaller triangles that it can draw, each piece keeping
// the texture where the whole would have put it. Nothing for a triangle wholly off screen or
// with a corner that is not a number.
void AppendDrawableTriangles(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                             int screenHeight, std::vector<GeometryVertex>& out);

// A picture made only of flat shapes (polygons and circles filled with one colour each, no
// stroke, no transform, no gradient): each shape as a convex or star-free polygon fan, its
// corners in the picture's own 0..1 coordinates (y down), its colour with its opacity.
struct FlatShape {
    std::vector<std::pair<float, float>> points;  // a fan: every triangle is (0, i, i + 1)
    uint8_t r = 0, g = 0, b = 0, a = 255;
};
// Reads such an SVG. False, with nothing kept, for anything it does not understand, so the
// picture is rasterised as usual.
bool ParseFlatShapes(std::string_view svg, std::vector<FlatShape>& shapes);

// One corner of a triangle of one colour.
struct ColouredVertex {
    float x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
// The shapes as a quad would show their picture: corners and texture coordinates as in a draw
// command (top-left, top-right, bottom-right, bottom-left), the shapes cut to the part of the
// picture the texture coordinates show, each colour times tint. False when the quad is not a
// parallelogram (it could not be drawn exactly), with nothing added.
bool AppendShapeTriangles(const std::vector<FlatShape>& shapes, const float cornersXY[4][2], const float uv[4][2],
                          const uint8_t tint[4], std::vector<ColouredVertex>& out);

// Whether the main loop may idle (a slow tick, asleep until input) after each frame. Idle:
// nobody has touched for `quietFramesNeeded` frames and at most one of them was drawn, so the
// screen changes seldom (the timer's digits, a slow idle movement at its own few poses a
// second). Two frames drawn in a row mean something moves smoothly: back to the full rate.
class IdlePacer {
public:
    explicit IdlePacer(int quietFramesNeeded) : needed_(quietFramesNeeded) {}
    bool AfterFrame(bool hadInput, bool drew) {
        quiet_ = hadInput ? 0 : quiet_ + 1;
        drawn_ = ((drawn_ << 1) | (drew ? 1u : 0u)) & ((1u << needed_) - 1);
        if (quiet_ < needed_ || (drawn_ & 3u) == 3u) idle_ = false;
        else if (std::popcount(drawn_) <= 1) idle_ = true;
        return idle_;
    }

private:
    int needed_;
    int quiet_ = 0;
    uint32_t drawn_ = 0;  // a bit a frame, the latest lowest
    bool idle_ = false;
};

}  // namespace platform::sdl
