#pragma once
// Text for the SDL backend. SDL2_ttf shapes with HarfBuzz but has no font fallback, so each
// line is cut into runs of characters one font of the chain covers, the font picked per
// character. A line with right-to-left letters is first cut into runs of one direction and
// put in visual order (SdlBidi.h); each run is shaped in its own direction. Measuring and drawing share one layout, cached, and drawn runs are kept as
// textures in a bounded cache, so a steady screen renders no text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/backends/sdl/SdlChangedArea.h"

namespace platform::sdl {

struct FontFace {
    std::string path;
    bool syntheticBold = false;  // no bold file: let FreeType embolden the regular one
    const char* script = nullptr;  // HarfBuzz script tag for fonts of one script
};

// Andika for Latin and Cyrillic (made for beginning readers), Noto Sans for Greek and the
// rest of Latin, Thai, Devanagari, Arabic (Naskh), Hebrew, then CJK (Droid Sans Fallback) and Hangul (WenQuanYi
// Micro Hei). Bold files where they exist.
std::vector<FontFace> DefaultFontChain(bool bold);

struct TextRun {
    std::string utf8;  // logical order; HarfBuzz turns a right-to-left run around
    int face = 0;
    int width = 0, height = 0, ascent = 0;
    bool rtl = false;
};
struct TextLine {
    std::vector<TextRun> runs;  // from left to right as drawn
    int width = 0, height = 0, ascent = 0;
};
struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0, height = 0;
};

class TextEngine {
public:
    explicit TextEngine(SDL_Renderer* renderer);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // wrapWidth <= 0: no wrapping. The reference stays valid until the next call.
    const TextLayout& Layout(const std::string& utf8, int fontSize, bool bold, float wrapWidth);
    void Draw(const Rect& rect, const std::string& utf8, const TextStyle& style);
    // The pixels Draw may touch: its lines' boxes, widened for glyphs that reach past them.
    PixelBox Box(const Rect& rect, const std::string& utf8, const TextStyle& style);

    const std::vector<char32_t>& Missing() const { return missing_; }
    // Font files have come in since the text was laid out (the browser fetches some after
    // the first frame): the faces that could not be opened are tried again, and every layout
    // and drawn run is made anew.
    void FontsArrived();
    uint64_t runsRendered = 0;

    static constexpr size_t kRunCacheSize = 512;
    static constexpr size_t kLayoutCacheSize = 256;

private:
    TTF_Font* Font(int face, int size);
    bool Provides(int face, int size, char32_t c);
    std::vector<TextRun> Segment(const std::u32string& line, bool bold, int size, bool rtl = false);
    // paragraphLevel < 0: the paragraph has no right-to-left letter, no reordering to do.
    TextLine MakeLine(const std::u32string& line, bool bold, int size, int paragraphLevel = -1);
    void NoteMissing(char32_t c);
    SDL_Texture* RunTexture(const TextRun& run, int size, SDL_Color color, int& w, int& h);

    SDL_Renderer* renderer_;
    std::vector<FontFace> faces_;  // regular chain, then bold chain
    size_t regularCount_ = 0;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (face, size)
    std::set<int> brokenFaces_;
    std::vector<char32_t> missing_;
    std::set<char32_t> missingSet_;

    template <class V>
    struct Lru {
        std::list<std::pair<std::string, V>> items;  // most recent first
        std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index;
    };
    struct RunTex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    Lru<TextLayout> layouts_;
    Lru<RunTex> runs_;
};

}  // namespace platform::sdl
