// Text on the SDL backend: font chains, measuring, wrapping and drawing.
#include "platform/backends/sdl/SdlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/Log.h"
#include "platform/backends/sdl/SdlBidi.h"
#include "platform/backends/sdl/Utf8.h"
#include "platform/backends/sdl/TextRules.h"

namespace platform::sdl {
namespace {
// Turns UTF-8 text into positioned, cached textures drawn through SDL_ttf. Draw and Box both call
// Layout, which splits the text into paragraphs and lines. MakeLine orders each line's pieces, and
// Segment cuts those into runs of one font with measured widths. Draw then asks RunTexture for
// each run's picture. Layouts and run textures sit in two least-recently-used caches, while opened
// fonts are shared by measuring and rendering. The direction of a font must therefore be set again
// right before each use.
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Direction is a setting of the shared font object: set before every measure and render.
void SetDirection(TTF_Font* f, bool rtl) { TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR); }

// Looks a key up and marks the entry as most recent. Splicing moves the list node without copying
// it, so the iterator stored in the index stays valid and needs no update. A miss returns a null
// pointer of the same type, which keeps the deduced return type consistent.
template <class L>
auto* Find(L& lru, const std::string& key) {
    auto it = lru.index.find(key);
    if (it == lru.index.end()) return decltype(&it->second->second)(nullptr);
    lru.items.splice(lru.items.begin(), lru.items, it->second);
    return &it->second->second;
}
}  // namespace

// The order is the priority: Segment tries lower positions first. Both weights must yield the same
// number of faces in the same order, so that a regular face and its bold partner stand a fixed
// distance apart.
std::vector<FontFace> DefaultFontChain(bool bold) {
    const std::string andika = "/usr/share/fonts/truetype/andika/", noto = "/usr/share/fonts/truetype/noto/";
#ifdef __EMSCRIPTEN__
    // The browser build carries cut-down copies of the same fonts, all in one folder.
    auto at = [](const std::string& p) { return p.empty() ? p : "/fonts/" + std::filesystem::path(p).filename().string(); };
#else
    auto at = [](const std::string& p) { return p; };
#endif
    // Falls back to the regular file with synthetic bold when bold is wanted but no bold file
    // exists. An empty bold path means the family has none, so with bold set the fallback faces at
    // the end of the chain are thickened artificially.
    auto face = [&](const std::string& regularPath, const std::string& boldPath, const char* script) {
        const std::string regular = at(regularPath), boldFile = at(boldPath);
        if (bold && !boldFile.empty() && std::filesystem::exists(boldFile)) return FontFace{boldFile, false, script};
        return FontFace{regular, bold, script};
    };
    return {
        face(andika + "Andika-Regular.ttf", andika + "Andika-Bold.ttf", nullptr),
        face(noto + "NotoSans-Regular.ttf", noto + "NotoSans-Bold.ttf", nullptr),
        face(noto + "NotoSansThai-Regular.ttf", noto + "NotoSansThai-Bold.ttf", "Thai"),
        face(noto + "NotoSansDevanagari-Regular.ttf", noto + "NotoSansDevanagari-Bold.ttf", "Deva"),
        // Naskh, the hand taught first, for Arabic, Persian and Urdu alike.
        face(noto + "NotoNaskhArabic-Regular.ttf", noto + "NotoNaskhArabic-Bold.ttf", "Arab"),
        face(noto + "NotoSansHebrew-Regular.ttf", noto + "NotoSansHebrew-Bold.ttf", "Hebr"),
        face("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "", nullptr),
        // Debian's Droid fallback has no Hangul.
        face("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "", nullptr),
    };
}

// Regular faces come first and bold ones after them in a single vector, so a face number alone
// says which weight it is. With eight faces per chain, 0 to 7 are regular and 8 to 15 bold.
TextEngine::TextEngine(SDL_Renderer* renderer) : renderer_(renderer) {
    faces_ = DefaultFontChain(false);
    regularCount_ = faces_.size();
    auto bold = DefaultFontChain(true);
    faces_.insert(faces_.end(), bold.begin(), bold.end());
}

// The caches hold raw pointers, so textures and fonts are released by hand. This must run while
// the renderer and SDL_ttf are still up.
TextEngine::~TextEngine() {
    for (auto& [key, r] : runs_.items)
        if (r.texture) SDL_DestroyTexture(r.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

// Call this when font files have become available after a failed attempt. Faces marked broken get
// another try, and every layout and run is dropped because its choice of font may now differ.
// Textures are destroyed before the cache is reset, since clearing the list would lose their only
// pointers. Fonts already open stay open.
void TextEngine::FontsArrived() {
    brokenFaces_.clear();
    for (auto& [key, r] : runs_.items)
        if (r.texture) SDL_DestroyTexture(r.texture);
    runs_ = {};
    layouts_ = {};
    missing_.clear();
    missingSet_.clear();
}

// Opens a face at a size on first use and keeps it until the engine is destroyed. A failure marks
// the face broken at every size, so the file isn't tried again for each character. Callers must
// handle null.
TTF_Font* TextEngine::Font(int face, int size) {
    auto key = std::make_pair(face, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (brokenFaces_.count(face)) return nullptr;
    const FontFace& f = faces_[size_t(face)];
    TTF_Font* font = TTF_OpenFont(f.path.c_str(), size);
    if (!font) {
        // Once per file, whatever the size: the chain simply skips it.
        bool logged = false;
        // The same file can stand in both chains: the Droid fallback is face 6 and face 14. The
        // path is compared so that the second failure stays silent, and the face is marked broken
        // only after this check.
        for (size_t i = 0; i < faces_.size(); ++i)
            if (faces_[i].path == f.path && brokenFaces_.count(int(i))) logged = true;
        if (!logged) Log::Warning("Font " + f.path + " can't be opened: " + TTF_GetError());
        brokenFaces_.insert(face);
        return nullptr;
    }
    // Unhinted: the letters here are large, where hinting changes little to the eye, and
    // running each font's hinting programs was a tenth of the first frame.
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    if (f.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (f.script) TTF_SetFontScriptName(font, f.script);
    fonts_[key] = font;
    return font;
}

// May open the font as a side effect. A face that can't be opened counts as having no glyphs,
// which is how the chain passes over it.
bool TextEngine::Provides(int face, int size, char32_t c) {
    TTF_Font* f = Font(face, size);
    return f && TTF_GlyphIsProvided32(f, Uint32(c));
}

// Records each character once, in the order first met, so a text that is laid out repeatedly
// doesn't flood the log.
void TextEngine::NoteMissing(char32_t c) {
    if (!missingSet_.insert(c).second) return;
    missing_.push_back(c);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    std::string glyph;
    AppendUtf8(glyph, c);
    Log::Warning(std::string("No font can draw the character ") + code + " (" + glyph + ")");
}

// Picks a font for every character and groups neighbours with the same font into measured runs.
// Text is passed in reading order and must have one direction, given by rtl.
std::vector<TextRun> TextEngine::Segment(const std::u32string& line, bool bold, int size, bool rtl) {
    const int first = bold ? int(regularCount_) : 0;
    const int last = bold ? int(faces_.size()) : int(regularCount_);
    int fallback = -1;
    for (int i = first; i < last && fallback < 0; ++i)
        if (Font(i, size)) fallback = i;

    std::vector<TextRun> runs;
    int cur = -1;
    std::string buf;
    // Closes the run in progress using the current face, so it has to run before that face
    // changes. The height from measuring is replaced by the font's own height, giving runs of one
    // font equal metrics whatever their letters.
    auto flush = [&] {
        if (cur < 0 || buf.empty()) return;
        TextRun r;
        r.utf8 = std::move(buf);
        r.face = cur;
        r.rtl = rtl;
        TTF_Font* f = Font(cur, size);
        SetDirection(f, rtl);
        TTF_SizeUTF8(f, r.utf8.c_str(), &r.width, &r.height);
        r.height = TTF_FontHeight(f);
        r.ascent = TTF_FontAscent(f);
        runs.push_back(std::move(r));
        buf.clear();
    };
    auto drawsNothing = [](char32_t c) { return c < 0x20 || c == 0x7F; };
    for (auto& piece : SplitScriptRuns(line)) {
        // One font for the whole piece when one has it all, so a word is never patchy.
        int whole = -1;
        // A piece made up only of control or ignorable characters matches the first face even if
        // that can't be opened. This does no harm: the loop below then skips each of those
        // characters.
        for (int i = first; i < last && whole < 0; ++i) {
            bool all = true;
            for (char32_t c : piece)
                if (!drawsNothing(c) && !IsDefaultIgnorable(c) && !Provides(i, size, c)) {
                    all = false;
                    break;
                }
            if (all) whole = i;
        }
        for (char32_t c : piece) {
            if (drawsNothing(c)) continue;
            bool ignorable = IsDefaultIgnorable(c);
            int f = whole;
            if (f >= 0) {
                if (ignorable && !Provides(f, size, c)) continue;  // invisible anyway
            } else {
                // Character by character, keeping to the font in use while it has them, so
                // marks stay with their letter.
                if (cur >= 0 && Provides(cur, size, c)) f = cur;
                for (int i = first; i < last && f < 0; ++i)
                    if (Provides(i, size, c)) f = i;
                if (f < 0) {
                    if (ignorable) continue;
                    NoteMissing(c);
                    f = cur >= 0 ? cur : fallback;  // drawn as that font's "missing" box
                    if (f < 0) continue;
                }
            }
            // The current face carries over from piece to piece, so adjacent pieces in one font
            // merge into a single run and a single texture.
            if (f != cur) {
                flush();
                cur = f;
            }
            AppendUtf8(buf, c);
        }
    }
    flush();
    // Font runs of a right-to-left piece are drawn from its end backwards.
    if (rtl) std::reverse(runs.begin(), runs.end());
    return runs;
}

// A negative level means the paragraph has no right-to-left text and skips reordering. Otherwise
// the line is cut into runs of one direction, already in drawing order, and each is segmented
// separately.
TextLine TextEngine::MakeLine(const std::u32string& text, bool bold, int size, int paragraphLevel) {
    TextLine line;
    if (paragraphLevel < 0) {
        line.runs = Segment(text, bold, size);
    } else {
        for (const BidiRun& b : VisualRuns(text, paragraphLevel)) {
            auto piece = Segment(text.substr(b.start, b.length), bold, size, b.RightToLeft());
            line.runs.insert(line.runs.end(), std::make_move_iterator(piece.begin()), std::make_move_iterator(piece.end()));
        }
    }
    int descent = 0, skip = 0;
    for (auto& r : line.runs) {
        line.width += r.width;
        line.ascent = std::max(line.ascent, r.ascent);
        // Ascent and descent are maximised separately because runs share a baseline. Runs with
        // ascent 30 of height 40 and ascent 35 of height 43 need 35 + 10 = 45, more than either
        // alone.
        descent = std::max(descent, r.height - r.ascent);
        skip = std::max(skip, TTF_FontLineSkip(Font(r.face, size)));
    }
    if (line.runs.empty()) {
        // An empty line is as tall as a line of the first font.
        for (int i = bold ? int(regularCount_) : 0; i < int(faces_.size()); ++i) {
            if (TTF_Font* f = Font(i, size)) {
                line.ascent = TTF_FontAscent(f);
                descent = TTF_FontHeight(f) - line.ascent;
                skip = TTF_FontLineSkip(f);
                break;
            }
        }
    }
    line.height = std::max(line.ascent + descent, skip);
    return line;
}

// The returned reference points into the cache. It holds until a later call evicts the entry or
// FontsArrived clears the cache, so use it at once and don't store it.
const TextLayout& TextEngine::Layout(const std::string& utf8, int fontSize, bool bold, float wrapWidth) {
    const int size = std::clamp(fontSize, 1, 512);
    char tail[64];
    // The separator keeps text and size apart: without it, "A1" at size 12 and "A" at size 112
    // would both give "A112r0.00". No wrapping is written as 0.00, so every non-positive width
    // shares one entry.
    std::snprintf(tail, sizeof tail, "\x1f%d%c%.2f", size, bold ? 'b' : 'r', wrapWidth > 0 ? double(wrapWidth) : 0.0);
    std::string key = utf8 + tail;
    if (auto* hit = Find(layouts_, key)) return *hit;

    TextLayout layout;
    std::u32string all = DecodeUtf8(utf8);
    auto width = [&](const std::u32string& s) {
        float w = 0;
        for (auto& r : Segment(s, bold, size)) w += float(r.width);
        return w;
    };
    // Runs once more than there are newlines, so "a\n" yields a second, empty paragraph that
    // begins at the very end of the string.
    for (size_t start = 0;;) {
        size_t nl = all.find(U'\n', start);
        std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        // Lines are broken in reading order, then each is put in the order it is drawn.
        const int level = HasRightToLeft(para) ? ParagraphLevel(para) : -1;
        std::vector<std::u32string> lines;
        // Candidate lines are measured by the same routine that builds them, since cutting at
        // direction changes can alter the width.
        if (wrapWidth > 0 && level >= 0)
            lines = WrapParagraph(para, wrapWidth, [&](const std::u32string& s) { return float(MakeLine(s, bold, size, level).width); });
        else if (wrapWidth > 0) lines = WrapParagraph(para, wrapWidth, width);
        else lines.push_back(std::move(para));
        for (auto& l : lines) {
            layout.lines.push_back(MakeLine(l, bold, size, level));
            layout.width = std::max(layout.width, layout.lines.back().width);
            layout.height += layout.lines.back().height;
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    layouts_.items.emplace_front(std::move(key), std::move(layout));
    // The key has been moved into the list by now, so the index must read it from there.
    layouts_.index[layouts_.items.front().first] = layouts_.items.begin();
    if (layouts_.items.size() > kLayoutCacheSize) {
        layouts_.index.erase(layouts_.items.back().first);
        layouts_.items.pop_back();
    }
    return layouts_.items.front().second;
}

// Alpha is left out of the key because Draw applies it to the finished texture, so a fading text
// reuses one picture. The cache owns the texture, and a later call may destroy it. Failures return
// null, leave w and h untouched and aren't cached, so the next draw tries again.
SDL_Texture* TextEngine::RunTexture(const TextRun& run, int size, SDL_Color color, int& w, int& h) {
    char tail[48];
    std::snprintf(tail, sizeof tail, "\x1f%d:%d:%c%02x%02x%02x", run.face, size, run.rtl ? 'r' : 'l', color.r, color.g,
                  color.b);
    std::string key = run.utf8 + tail;
    if (auto* hit = Find(runs_, key)) {
        w = hit->w;
        h = hit->h;
        return hit->texture;
    }
    TTF_Font* font = Font(run.face, size);
    if (font) SetDirection(font, run.rtl);
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, run.utf8.c_str(), color) : nullptr;
    if (!s) return nullptr;
    RunTex r;
    r.texture = SDL_CreateTextureFromSurface(renderer_, s);
    r.w = s->w;
    r.h = s->h;
    SDL_FreeSurface(s);
    if (!r.texture) return nullptr;
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    ++runsRendered;
    runs_.items.emplace_front(std::move(key), r);
    runs_.index[runs_.items.front().first] = runs_.items.begin();
    // The oldest texture is destroyed and its index entry erased while the list node still holds
    // the pointer and the key.
    if (runs_.items.size() > kRunCacheSize) {
        SDL_DestroyTexture(runs_.items.back().second.texture);
        runs_.index.erase(runs_.items.back().first);
        runs_.items.pop_back();
    }
    w = r.w;
    h = r.h;
    return r.texture;
}

// Box repeats this placement arithmetic, so a change to padding, wrapping, alignment or rounding
// here must be made there too.
void TextEngine::Draw(const Rect& rect, const std::string& utf8, const TextStyle& style) {
    Uint8 alpha = ToByte(style.color.a);
    if (alpha == 0 || utf8.empty()) return;
    const int size = std::clamp(style.fontSize, 1, 512);
    const auto& pad = style.padding;
    float cx = rect.x + float(pad.left), cy = rect.y + float(pad.top);
    float cw = rect.width - float(pad.left + pad.right), ch = rect.height - float(pad.top + pad.bottom);
    const TextLayout& layout = Layout(utf8, size, style.bold, style.wordWrap && cw > 0 ? cw : 0);

    const int anchor = int(style.alignment);
    // Anchor 5, for example, gives column 2 and row 1: right, middle. With 100 pixels of room and
    // a layout 40 high, the middle row starts 30 down; a layout taller than the room sticks out
    // equally above and below.
    const int column = anchor % 3, row = anchor / 3;  // left/center/right, upper/middle/lower
    float y = cy + (row == 0 ? 0 : row == 1 ? (ch - float(layout.height)) / 2 : ch - float(layout.height));
    SDL_Color color{ToByte(style.color.r), ToByte(style.color.g), ToByte(style.color.b), 255};
    for (auto& line : layout.lines) {
        float x = cx + (column == 0 ? 0 : column == 1 ? (cw - float(line.width)) / 2 : cw - float(line.width));
        // Floor rounds the same way on both sides of zero, where a plain cast would pull negative
        // positions towards it.
        int ix = int(std::floor(x + 0.5f));
        int baseline = int(std::floor(y + 0.5f)) + line.ascent;
        for (auto& run : line.runs) {
            int w = 0, h = 0;
            if (SDL_Texture* t = RunTexture(run, size, color, w, h)) {
                // Set before every copy, as the cached texture still carries the alpha of whoever
                // drew it last.
                SDL_SetTextureAlphaMod(t, alpha);
                SDL_Rect dst{ix, baseline - run.ascent, w, h};
                SDL_RenderCopy(renderer_, t, nullptr, &dst);
            }
            // Advances by the measured width even when no texture came back, so the runs after it
            // keep their places.
            ix += run.width;
        }
        y += float(line.height);
    }
}

// Gives the pixels Draw may touch without rendering anything, and is empty in the same cases where
// Draw returns early.
PixelBox TextEngine::Box(const Rect& rect, const std::string& utf8, const TextStyle& style) {
    if (ToByte(style.color.a) == 0 || utf8.empty()) return {};
    const int size = std::clamp(style.fontSize, 1, 512);
    const auto& pad = style.padding;
    float cx = rect.x + float(pad.left), cy = rect.y + float(pad.top);
    float cw = rect.width - float(pad.left + pad.right), ch = rect.height - float(pad.top + pad.bottom);
    const TextLayout& layout = Layout(utf8, size, style.bold, style.wordWrap && cw > 0 ? cw : 0);
    const int anchor = int(style.alignment);
    const int column = anchor % 3, row = anchor / 3;
    float y = cy + (row == 0 ? 0 : row == 1 ? (ch - float(layout.height)) / 2 : ch - float(layout.height));
    // A glyph may reach past its run's advance (an italic's tail, a bold edge, a mark above).
    const int slack = size / 2 + 2;
    PixelBox box;
    for (auto& line : layout.lines) {
        float x = cx + (column == 0 ? 0 : column == 1 ? (cw - float(line.width)) / 2 : cw - float(line.width));
        const int ix = int(std::floor(x + 0.5f)), top = int(std::floor(y + 0.5f));
        int runsHeight = line.height;
        for (auto& run : line.runs) runsHeight = std::max(runsHeight, line.ascent - run.ascent + run.height);
        box.Add({ix - slack, top - slack, ix + line.width + slack, top + runsHeight + slack});
        y += float(line.height);
    }
    return box;
}

}  // namespace platform::sdl
