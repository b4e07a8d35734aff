#include "platform/backends/sdl/SdlDetail.h"
#include "platform/backends/sdl/SdlWorkers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace platform::sdl {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

namespace {
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
}  // namespace

bool IsCombiningMark(char32_t c) {
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x1AB0, 0x1AFF) || In(c, 0x1DC0, 0x1DFF) ||
           In(c, 0x20D0, 0x20FF) || In(c, 0xFE20, 0xFE2F) ||
           // Thai: above/below vowels, tone marks; SARA AM attaches to the consonant before it.
           c == 0x0E31 || In(c, 0x0E33, 0x0E3A) || In(c, 0x0E47, 0x0E4E) ||
           // Devanagari signs and vowel signs.
           In(c, 0x0900, 0x0903) || In(c, 0x093A, 0x093C) || In(c, 0x093E, 0x094F) || In(c, 0x0951, 0x0957) ||
           In(c, 0x0962, 0x0963) ||
           // Kana voicing marks.
           In(c, 0x3099, 0x309A);
}

bool IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || In(c, 0x200B, 0x200F) || In(c, 0x202A, 0x202E) || In(c, 0x2060, 0x2064) ||
           In(c, 0xFE00, 0xFE0F) || c == 0xFEFF || In(c, 0xE0100, 0xE01EF);
}

bool BreaksAnywhere(char32_t c) {
    return In(c, 0x0E00, 0x0EFF) ||                       // Thai, Lao
           In(c, 0x1780, 0x17FF) ||                       // Khmer
           In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF) ||  // Hangul
           In(c, 0x2E80, 0x2FFF) || In(c, 0x3000, 0x30FF) || In(c, 0x31F0, 0x31FF) ||  // CJK marks, kana
           In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||  // ideographs
           In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF);
}

Script ScriptOf(char32_t c) {
    if (IsCombiningMark(c) || IsDefaultIgnorable(c)) return Script::Inherited;
    if (In(c, U'A', U'Z') || In(c, U'a', U'z') || c == 0xAA || c == 0xBA || (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) ||
        In(c, 0x250, 0x2AF) || In(c, 0x1E00, 0x1EFF) || In(c, 0x2C60, 0x2C7F) || In(c, 0xA720, 0xA7FF))
        return Script::Latin;
    if (In(c, 0x370, 0x3FF) || In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x400, 0x52F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (In(c, 0xE00, 0xE7F)) return Script::Thai;
    if (In(c, 0x900, 0x97F) || In(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
    if (BreaksAnywhere(c) && !In(c, 0xE00, 0xEFF) && !In(c, 0x1780, 0x17FF) && c != 0x3000 && !In(c, 0xFF01, 0xFF20))
        return Script::Cjk;
    if (c < 0x2000 && c >= 0x80 && !In(c, 0xA0, 0xBF)) return Script::Other;
    return Script::Common;
}

std::vector<std::u32string> SplitScriptRuns(std::u32string_view line) {
    std::vector<std::u32string> runs;
    Script current = Script::Common;
    for (char32_t c : line) {
        Script s = ScriptOf(c);
        if (s == Script::Common || s == Script::Inherited || s == current || current == Script::Common) {
            // Leading common characters wait for the first letter and take its script.
            if (runs.empty()) runs.emplace_back();
            if (current == Script::Common && s != Script::Common && s != Script::Inherited) current = s;
            runs.back().push_back(c);
            continue;
        }
        current = s;
        runs.emplace_back(1, c);
    }
    return runs;
}

namespace {
// Characters that must not start a line in Japanese and Chinese: closing punctuation,
// the long-vowel mark and small kana.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kSet =
        U"、。，．！？：；）」』】〉》〕ー〜・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]}!?,.:;%";
    return kSet.find(c) != std::u32string_view::npos;
}
// Thai vowels written before the consonant they follow in speech: never left at a line end.
bool NoBreakAfter(char32_t c) { return In(c, 0x0E40, 0x0E44) || c == U'(' || c == U'「' || c == U'『' || c == U'（'; }
}  // namespace

std::vector<std::u32string> SplitClusters(std::u32string_view word) {
    std::vector<std::u32string> out;
    for (size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        // Letters of space-separated scripts inside such a word (a name, a number) stay together.
        bool join = !out.empty() && (IsCombiningMark(c) || IsDefaultIgnorable(c) || NoBreakBefore(c) ||
                                     NoBreakAfter(word[i - 1]) || (!BreaksAnywhere(c) && !BreaksAnywhere(word[i - 1])));
        if (join) out.back().push_back(c);
        else out.emplace_back(1, c);
    }
    return out;
}

std::vector<std::u32string> WrapParagraph(std::u32string_view paragraph, float maxWidth,
                                          const std::function<float(const std::u32string&)>& width) {
    // A hair of slack so that a line measured at exactly the width isn't pushed down.
    const float limit = maxWidth + 0.01f;
    std::vector<std::u32string> words;
    for (size_t i = 0; i < paragraph.size();) {
        size_t j = paragraph.find(U' ', i);
        if (j == std::u32string_view::npos) j = paragraph.size();
        if (j > i) words.emplace_back(paragraph.substr(i, j - i));
        i = j + 1;
    }
    std::vector<std::u32string> lines;
    std::u32string line;
    for (auto& word : words) {
        std::u32string cand = line.empty() ? word : line + U' ' + word;
        if (width(cand) <= limit) {
            line = std::move(cand);
            continue;
        }
        if (!line.empty() && width(word) <= limit) {
            lines.push_back(std::move(line));
            line = word;
            continue;
        }
        if (std::any_of(word.begin(), word.end(), BreaksAnywhere)) {
            // Fill the current line piece by piece, as such scripts are set.
            bool space = !line.empty();
            for (auto& piece : SplitClusters(word)) {
                std::u32string next = line + (space ? U" " : U"") + piece;
                if (line.empty() || width(next) <= limit) {
                    line = std::move(next);
                } else {
                    lines.push_back(std::move(line));
                    line = piece;
                }
                space = false;
            }
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line = word;  // longer than a line and no place to break it: it overflows
    }
    lines.push_back(std::move(line));
    return lines;
}

namespace {
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of name="..." (or '...') in a tag; empty when it isn't there.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    for (size_t pos = tag.find(name); pos != std::string_view::npos; pos = tag.find(name, pos + 1)) {
        if (pos == 0 || !IsXmlSpace(tag[pos - 1])) continue;  // "stroke-width" is not "width"
        size_t p = pos + name.size();
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && IsXmlSpace(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        size_t close = tag.find(tag[p], p + 1);
        if (close == std::string_view::npos) return {};
        return tag.substr(p + 1, close - p - 1);
    }
    return {};
}

// Numbers separated by spaces or commas, each optionally followed by one of the allowed units.
std::vector<double> Numbers(std::string_view text, bool allowPx) {
    std::vector<double> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsXmlSpace(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        double v = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc()) return {};
        i = size_t(end - text.data());
        if (allowPx && text.substr(i, 2) == "px") i += 2;
        if (i < text.size() && !IsXmlSpace(text[i]) && text[i] != ',') return {};  // %, mm, em...
        out.push_back(v);
    }
    return out;
}
}  // namespace

Resolution SvgIntrinsicSize(std::string_view fileText) {
    auto start = fileText.find("<svg");
    if (start == std::string_view::npos) return {};
    auto end = fileText.find('>', start);
    std::string_view tag = fileText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only plain or px lengths count; percentages and physical units fall back to the viewBox.
    auto w = Numbers(Attribute(tag, "width"), true), h = Numbers(Attribute(tag, "height"), true);
    Resolution r;
    if (w.size() == 1 && h.size() == 1) r = {int(std::lround(w[0])), int(std::lround(h[0]))};
    if (r.width <= 0 || r.height <= 0) {
        auto vb = Numbers(Attribute(tag, "viewBox"), false);
        r = vb.size() == 4 ? Resolution{int(std::lround(vb[2])), int(std::lround(vb[3]))} : Resolution{};
    }
    if (r.width <= 0 || r.height <= 0) return {};
    return r;
}

std::vector<Resolution> UniqueSortedResolutions(std::vector<Resolution> modes) {
    std::erase_if(modes, [](const Resolution& r) { return r.width <= 0 || r.height <= 0; });
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

int MixerVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return int(std::lround(std::min(volume, 1.0f) * 128.0f));  // MIX_MAX_VOLUME
}

int EffectsMixerVolume(float volume) {
    if (!(volume > 0)) return 0;
    return MixerVolume(std::min(volume, 1.0f) * kEffectsHeadroom);
}

namespace {
void PutBe32(unsigned char* out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[k] = (unsigned char)(v >> (24 - 8 * k));
}

// A whole chunk in one buffer: room for its length and type in front and its CRC behind.
struct Chunk {
    std::vector<unsigned char> bytes;
    unsigned char* Data() { return bytes.data() + 8; }
    void Open(const char* type, size_t dataCapacity) {
        bytes.resize(8 + dataCapacity + 4);
        std::memcpy(bytes.data() + 4, type, 4);
    }
    void Close(size_t dataLen) {
        bytes.resize(8 + dataLen + 4);
        PutBe32(bytes.data(), uint32_t(dataLen));
        PutBe32(bytes.data() + 8 + dataLen, uint32_t(crc32(0, bytes.data() + 4, uInt(dataLen + 4))));
    }
};

}  // namespace

// A band of rows compressed on its own: an IDAT chunk holding a raw deflate stream that ends
// on a byte boundary (or ends the whole stream, for the last band), so that the bands laid
// end to end are one zlib stream.
struct ScreenPngEncoding::Band {
    int y0 = 0, y1 = 0;
    bool first = false, last = false;
    Chunk chunk;
    uLong adler = adler32(0, nullptr, 0);  // of the rows as the stream holds them
    size_t rawLen = 0;
    bool ok = false;
    bool onCaller = false;  // compressed by the caller, not on a worker
};

namespace {
void CompressBand(const unsigned char* pixels, int width, int pitchBytes, ScreenPngEncoding::Band& band) {
    z_stream z{};
    // Level 1, rows unfiltered: on the game's screens that is both the quickest and the
    // smallest of the fast choices (filtering by the left neighbour, or zlib's run-length
    // mode, came out slower or larger).
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t rowLen = size_t(width) * 3 + 1;
    band.rawLen = rowLen * size_t(band.y1 - band.y0);
    // deflateBound counts a stream ended by Z_FINISH; a full flush adds a few bytes more.
    const size_t header = band.first ? 2 : 0;
    size_t capacity = header + deflateBound(&z, uLong(band.rawLen)) + 64;
    band.chunk.Open("IDAT", capacity);
    if (band.first) {
        band.chunk.Data()[0] = 0x78;  // deflate, 32 KiB window
        band.chunk.Data()[1] = 0x01;  // fastest; the check bits make 0x7801 a multiple of 31
    }
    z.next_out = band.chunk.Data() + header;
    z.avail_out = uInt(capacity - header);
    std::vector<unsigned char> row(rowLen);
    bool ok = true;
    for (int y = band.y0; y < band.y1 && ok; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(pitchBytes));
        unsigned char* dst = row.data();
        *dst++ = 0;  // no filter
        for (int x = 0; x < width; ++x) {
            uint32_t p = src[x];
            *dst++ = (unsigned char)(p >> 16);
            *dst++ = (unsigned char)(p >> 8);
            *dst++ = (unsigned char)p;
        }
        band.adler = adler32(band.adler, row.data(), uInt(rowLen));
        z.next_in = row.data();
        z.avail_in = uInt(rowLen);
        const int flush = y + 1 < band.y1 ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_FULL_FLUSH;
        int r = deflate(&z, flush);
        // The output has room for the worst case: all input taken, and the end reached.
        ok = z.avail_in == 0 && z.avail_out > 0 && (flush == Z_FINISH ? r == Z_STREAM_END : r == Z_OK);
    }
    const size_t written = header + (capacity - header - z.avail_out);
    deflateEnd(&z);
    if (!ok) return;
    band.chunk.Close(written);
    band.ok = true;
}

int BandCount(int requested, int height) {
#ifdef __EMSCRIPTEN__
    (void)requested;
    return 1;  // no threads in the browser build
#else
    int n = requested > 0 ? requested : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    return std::clamp(n, 1, height);
#endif
}
}  // namespace

ScreenPngEncoding::ScreenPngEncoding(const uint32_t* argb, int width, int height, int pitchBytes, int strips)
    : pixels_(reinterpret_cast<const unsigned char*>(argb)), width_(width), height_(height), pitchBytes_(pitchBytes) {
    if (width <= 0 || height <= 0) return;
    const int n = BandCount(strips, height);
    bands_.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
        Band& band = bands_[size_t(k)];
        band.y0 = int(int64_t(height) * k / n);
        band.y1 = int(int64_t(height) * (k + 1) / n);
        band.first = k == 0;
        band.last = k == n - 1;
    }
    // The first band is left to the caller, who waits for the others anyway.
    bands_[0].onCaller = true;
    for (size_t k = 1; k < bands_.size(); ++k) {
        Band* band = &bands_[k];
        pending_.push_back(Workers::Compute().Async([this, band] { CompressBand(pixels_, width_, pitchBytes_, *band); }));
    }
}

ScreenPngEncoding::~ScreenPngEncoding() {
    for (auto& f : pending_) f.wait();
}

bool ScreenPngEncoding::Finish() {
    if (!finished_ && !bands_.empty()) {
        finished_ = true;
        for (auto& band : bands_)
            if (band.onCaller) CompressBand(pixels_, width_, pitchBytes_, band);
        for (auto& f : pending_) f.wait();
        pending_.clear();
        ok_ = true;
        adler_ = bands_[0].adler;
        for (size_t k = 0; k < bands_.size(); ++k) {
            ok_ = ok_ && bands_[k].ok;
            if (k > 0) adler_ = adler32_combine(adler_, bands_[k].adler, z_off_t(bands_[k].rawLen));
        }
    }
    return ok_;
}

bool ScreenPngEncoding::Write(const std::string& path) {
    if (!Finish()) return false;
    Chunk head, tail, end;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    head.Open("IHDR", 13);
    unsigned char* ihdr = head.Data();
    PutBe32(ihdr, uint32_t(width_));
    PutBe32(ihdr + 4, uint32_t(height_));
    ihdr[8] = 8;   // bits per sample
    ihdr[9] = 2;   // RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    head.Close(13);
    tail.Open("IDAT", 4);  // the zlib stream's checksum, in a chunk of its own
    PutBe32(tail.Data(), uint32_t(adler_));
    tail.Close(4);
    end.Open("IEND", 0);
    end.Close(0);

    // A regular file only, opened without blocking: a FIFO or a device in its place must not
    // hang the run or swallow the picture.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return false;
    }
    auto put = [&](const std::vector<unsigned char>& b) { return std::fwrite(b.data(), 1, b.size(), f) == b.size(); };
    bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && put(head.bytes);
    for (auto& b : bands_) ok = ok && put(b.chunk.bytes);
    ok = ok && put(tail.bytes) && put(end.bytes);
    return std::fclose(f) == 0 && ok;
}

bool WriteScreenPng(const std::string& path, const uint32_t* argb, int width, int height, int pitchBytes, int strips) {
    return ScreenPngEncoding(argb, width, height, pitchBytes, strips).Write(path);
}

namespace {

// One axis of ClipStretchedCopy. Texels are counted from the low screen edge of the copy,
// which is the high end of the source when mirrored.
bool ClipCopyAxis(int& s, int& sw, float& d, float& dw, bool flip, int screen) {
    if (sw <= 0 || !(dw > 0) || !std::isfinite(d) || !std::isfinite(dw)) return false;
    const double lo = std::max(double(d), 0.0), hi = std::min(double(d) + double(dw), double(screen));
    if (!(hi > lo)) return false;
    const double k = double(dw) / double(sw);  // pixels per texel
    const int first = std::clamp(int(std::floor((lo - double(d)) / k)), 0, sw - 1);
    const int last = std::clamp(int(std::ceil((hi - double(d)) / k)), first + 1, sw);
    const double d0 = double(d);
    d = float(d0 + double(first) * k);
    dw = float(double(last - first) * k);
    s = flip ? s + sw - last : s + first;
    sw = last - first;
    return true;
}

}  // namespace

bool ClipStretchedCopy(StretchedCopy& c, int screenWidth, int screenHeight) {
    return ClipCopyAxis(c.sx, c.sw, c.dx, c.dw, c.flipX, screenWidth) && ClipCopyAxis(c.sy, c.sh, c.dy, c.dh, c.flipY, screenHeight);
}

namespace {

// Corners may lie this far outside the screen and still be drawn as they are: the renderer's
// edge products stay far below 2^31 for any screen up to 8K.
constexpr double kOffScreenMargin = 1024;
// Half of the renderer's limit, for its rounding and for the sums it adds to the product.
constexpr double kRasterLimit = double(1u << 30);

struct Corner {
    double x, y, u, v;
};

Corner Lerp(const Corner& a, const Corner& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

double Cross(const Corner& a, const Corner& b, const Corner& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The renderer's product: texel coordinate times the area in its half-pixel units (4 x cross).
double RasterProduct(const Corner* c, int tw, int th) {
    double texel = 1;
    for (int k = 0; k < 3; ++k)
        texel = std::max({texel, std::fabs(c[k].u) * double(std::max(tw, 1)), std::fabs(c[k].v) * double(std::max(th, 1))});
    return 4 * std::fabs(Cross(c[0], c[1], c[2])) * texel;
}

bool Inside(const Corner& c, double x0, double y0, double x1, double y1) {
    return c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1;
}

bool Fits(const Corner* c, int tw, int th, int sw, int sh) {
    for (int k = 0; k < 3; ++k)
        if (!Inside(c[k], -kOffScreenMargin, -kOffScreenMargin, sw + kOffScreenMargin, sh + kOffScreenMargin)) return false;
    return RasterProduct(c, tw, th) < kRasterLimit;
}

void Emit(const Corner& c, std::vector<GeometryVertex>& out) {
    out.push_back({float(c.x), float(c.y), float(c.u), float(c.v)});
}

// Halves the longest side until the pieces fit. Each halving halves the product, so depth
// halvings are always enough when the caller gives the number needed.
void Split(const Corner& a, const Corner& b, const Corner& c, int tw, int th, int depth, std::vector<GeometryVertex>& out) {
    Corner t[3] = {a, b, c};
    if (RasterProduct(t, tw, th) < kRasterLimit) {
        Emit(a, out), Emit(b, out), Emit(c, out);
        return;
    }
    if (depth == 0) return;
    double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y), ca = std::hypot(a.x - c.x, a.y - c.y);
    if (ab >= bc && ab >= ca) {
        Corner m = Lerp(a, b, 0.5);
        Split(a, m, c, tw, th, depth - 1, out), Split(m, b, c, tw, th, depth - 1, out);
    } else if (bc >= ca) {
        Corner m = Lerp(b, c, 0.5);
        Split(a, b, m, tw, th, depth - 1, out), Split(a, m, c, tw, th, depth - 1, out);
    } else {
        Corner m = Lerp(c, a, 0.5);
        Split(a, b, m, tw, th, depth - 1, out), Split(m, b, c, tw, th, depth - 1, out);
    }
}

// Keeps the part of a convex polygon on the inner side of one edge of the screen.
template <class InsideFn, class CutFn>
std::vector<Corner> ClipEdge(const std::vector<Corner>& poly, InsideFn inside, CutFn cut) {
    std::vector<Corner> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Corner& p = poly[i];
        const Corner& q = poly[(i + 1) % poly.size()];
        bool pin = inside(p), qin = inside(q);
        if (pin) out.push_back(p);
        if (pin != qin) out.push_back(Lerp(p, q, cut(p, q)));
    }
    return out;
}

}  // namespace

bool SoftwareRasterCanDraw(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                           int screenHeight) {
    Corner c[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = {tri[k].x, tri[k].y, tri[k].u, tri[k].v};
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y) || !std::isfinite(c[k].u) || !std::isfinite(c[k].v)) return false;
    }
    return Fits(c, textureWidth, textureHeight, screenWidth, screenHeight);
}

void AppendDrawableTriangles(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                             int screenHeight, std::vector<GeometryVertex>& out) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(tri[k].x) || !std::isfinite(tri[k].y) || !std::isfinite(tri[k].u) || !std::isfinite(tri[k].v)) return;
    if (SoftwareRasterCanDraw(tri, textureWidth, textureHeight, screenWidth, screenHeight)) {
        out.insert(out.end(), tri, tri + 3);
        return;
    }
    // A pixel beyond the screen on each side, so that the cut edges are never on show.
    const double x0 = -1, y0 = -1, x1 = double(screenWidth) + 1, y1 = double(screenHeight) + 1;
    std::vector<Corner> poly;
    for (int k = 0; k < 3; ++k) poly.push_back({tri[k].x, tri[k].y, tri[k].u, tri[k].v});
    poly = ClipEdge(poly, [&](const Corner& p) { return p.x >= x0; }, [&](const Corner& p, const Corner& q) { return (x0 - p.x) / (q.x - p.x); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.x <= x1; }, [&](const Corner& p, const Corner& q) { return (x1 - p.x) / (q.x - p.x); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.y >= y0; }, [&](const Corner& p, const Corner& q) { return (y0 - p.y) / (q.y - p.y); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.y <= y1; }, [&](const Corner& p, const Corner& q) { return (y1 - p.y) / (q.y - p.y); });
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        Corner piece[3] = {poly[0], poly[i], poly[i + 1]};
        double over = RasterProduct(piece, textureWidth, textureHeight) / kRasterLimit;
        int halvings = over < 1 ? 0 : int(std::ceil(std::log2(over))) + 1;
        // Only texture coordinates far outside the image need more than a few thousand
        // pieces: such a triangle is left out rather than drawn wrong.
        if (halvings > 12) continue;
        Split(piece[0], piece[1], piece[2], textureWidth, textureHeight, halvings, out);
    }
}

}  // namespace platform::sdl

namespace platform::sdl {

namespace {

struct SvgTag {
    std::string_view name;
    bool closing = false, selfClosing = false;
    std::vector<std::pair<std::string_view, std::string_view>> attrs;
    std::string_view Get(std::string_view key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return v;
        return {};
    }
    bool Has(std::string_view key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return true;
        return false;
    }
    bool OnlyAttrs(std::initializer_list<std::string_view> allowed) const {
        for (auto& [k, v] : attrs)
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) return false;
        return true;
    }
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next tag at or after pos; declarations and comments are skipped. False at the end, and
// (with bad set) on anything malformed or on text between tags.
bool NextSvgTag(std::string_view s, size_t& pos, SvgTag& t, bool& bad) {
    for (;;) {
        while (pos < s.size() && IsSpace(s[pos])) ++pos;
        if (pos >= s.size()) return false;
        if (s[pos] != '<') return bad = true, false;
        if (s.compare(pos, 4, "<!--") == 0) {
            size_t end = s.find("-->", pos);
            if (end == std::string_view::npos) return bad = true, false;
            pos = end + 3;
            continue;
        }
        if (s.compare(pos, 2, "<?") == 0) {
            size_t end = s.find("?>", pos);
            if (end == std::string_view::npos) return bad = true, false;
            pos = end + 2;
            continue;
        }
        break;
    }
    size_t end = s.find('>', pos);
    if (end == std::string_view::npos) return bad = true, false;
    std::string_view body = s.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    t = {};
    if (!body.empty() && body.front() == '/') t.closing = true, body.remove_prefix(1);
    if (!body.empty() && body.back() == '/') t.selfClosing = true, body.remove_suffix(1);
    size_t i = 0;
    while (i < body.size() && !IsSpace(body[i])) ++i;
    t.name = body.substr(0, i);
    if (t.name.empty()) return bad = true, false;
    for (;;) {
        while (i < body.size() && IsSpace(body[i])) ++i;
        if (i >= body.size()) break;
        size_t eq = body.find('=', i);
        if (eq == std::string_view::npos || eq + 1 >= body.size()) return bad = true, false;
        std::string_view key = body.substr(i, eq - i);
        while (!key.empty() && IsSpace(key.back())) key.remove_suffix(1);
        size_t q = eq + 1;
        while (q < body.size() && IsSpace(body[q])) ++q;
        if (q >= body.size() || (body[q] != '"' && body[q] != '\'')) return bad = true, false;
        size_t close = body.find(body[q], q + 1);
        if (close == std::string_view::npos) return bad = true, false;
        t.attrs.push_back({key, body.substr(q + 1, close - q - 1)});
        i = close + 1;
    }
    return true;
}

bool ParseNumber(std::string_view s, double& v) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    if (s.empty()) return false;
    std::string copy(s);
    char* end = nullptr;
    v = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(v);
}

bool ParseColour(std::string_view s, uint8_t& r, uint8_t& g, uint8_t& b) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (s.size() == 7 && s[0] == '#') {
        int v[6];
        for (int k = 0; k < 6; ++k)
            if ((v[k] = hex(s[size_t(k) + 1])) < 0) return false;
        r = uint8_t(v[0] * 16 + v[1]), g = uint8_t(v[2] * 16 + v[3]), b = uint8_t(v[4] * 16 + v[5]);
        return true;
    }
    if (s.size() == 4 && s[0] == '#') {
        int v[3];
        for (int k = 0; k < 3; ++k)
            if ((v[k] = hex(s[size_t(k) + 1])) < 0) return false;
        r = uint8_t(v[0] * 17), g = uint8_t(v[1] * 17), b = uint8_t(v[2] * 17);
        return true;
    }
    return false;
}

// A path of one closed outline in absolute moves and lines (M, L, H, V, Z).
bool ParsePolygonPath(std::string_view d, std::vector<std::pair<double, double>>& pts) {
    size_t i = 0;
    char cmd = 0;
    double x = 0, y = 0;
    bool closed = false;
    auto number = [&](double& v) {
        while (i < d.size() && (IsSpace(d[i]) || d[i] == ',')) ++i;
        size_t start = i;
        if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
        while (i < d.size() && (std::isdigit(static_cast<unsigned char>(d[i])) || d[i] == '.')) ++i;
        if (i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
            ++i;
            if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
        }
        return i > start && ParseNumber(d.substr(start, i - start), v);
    };
    for (;;) {
        while (i < d.size() && (IsSpace(d[i]) || d[i] == ',')) ++i;
        if (i >= d.size()) break;
        if (closed) return false;  // a second outline
        char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            cmd = c;
            ++i;
            if (cmd == 'Z') {
                closed = true;
                continue;
            }
            if (cmd != 'M' && cmd != 'L' && cmd != 'H' && cmd != 'V') return false;
            if ((cmd == 'M') != pts.empty()) return false;
        } else if (cmd == 0 || cmd == 'Z') {
            return false;
        } else if (cmd == 'M') {
            cmd = 'L';  // further pairs after a move are lines
        }
        if (cmd == 'M' || cmd == 'L') {
            if (!number(x) || !number(y)) return false;
        } else if (cmd == 'H') {
            if (!number(x)) return false;
        } else if (!number(y)) {
            return false;
        }
        pts.push_back({x, y});
    }
    return pts.size() >= 3;
}

// Convex, so that a fan from its first corner fills it exactly.
bool IsConvex(const std::vector<std::pair<double, double>>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        const auto& c = p[(i + 2) % p.size()];
        double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
        if (std::fabs(cross) < 1e-12) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

using Poly = std::vector<std::pair<double, double>>;

// The part of a convex polygon where a*x + b*y + c >= 0.
Poly ClipHalfPlane(const Poly& poly, double a, double b, double c) {
    Poly out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % poly.size()];
        const double dp = a * p.first + b * p.second + c, dq = a * q.first + b * q.second + c;
        if (dp >= 0) out.push_back(p);
        if ((dp >= 0) != (dq >= 0)) {
            const double t = dp / (dp - dq);
            out.push_back({p.first + (q.first - p.first) * t, p.second + (q.second - p.second) * t});
        }
    }
    return out;
}

double SignedArea(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return a / 2;
}

struct Piece {
    Poly poly;
    double r, g, b, a;  // 0..1, not premultiplied
};

// Overlapping shapes are cut into pieces that do not overlap, each with the colour the picture
// has there (a later shape blended over the earlier ones), so that drawing each piece once over
// the screen gives what drawing the whole picture's raster gives. False when there would be
// too many pieces.
bool Flatten(std::vector<Piece>& pieces, Piece shape) {
    constexpr double kTiny = 1e-9;  // of the picture's area: pieces that only touch
    constexpr size_t kMaxPieces = 4096;
    const double orientation = SignedArea(shape.poly) > 0 ? 1 : -1;
    std::vector<Piece> kept, fresh{shape};
    for (Piece& p : pieces) {
        // p outside each edge of the shape stays as it is; what is inside all of them is
        // covered by the shape.
        Poly rest = p.poly;
        for (size_t i = 0; i < shape.poly.size() && rest.size() >= 3; ++i) {
            const auto& u = shape.poly[i];
            const auto& v = shape.poly[(i + 1) % shape.poly.size()];
            // Inside: to the left of u->v for a counter-clockwise outline (y up), else right.
            const double a = -(v.second - u.second) * orientation, b = (v.first - u.first) * orientation;
            if (std::fabs(a) + std::fabs(b) < 1e-12) continue;  // a corner given twice
            const double c = -(a * u.first + b * u.second);
            Poly outside = ClipHalfPlane(rest, -a, -b, -c);
            if (outside.size() >= 3 && std::fabs(SignedArea(outside)) > kTiny) kept.push_back({outside, p.r, p.g, p.b, p.a});
            rest = ClipHalfPlane(rest, a, b, c);
        }
        if (rest.size() >= 3 && std::fabs(SignedArea(rest)) > kTiny) {
            // The shape over this piece, and the shape no longer drawn there on its own.
            const double a = shape.a + p.a * (1 - shape.a);
            auto mix = [&](double cs, double cp) { return a > 0 ? (cs * shape.a + cp * p.a * (1 - shape.a)) / a : 0; };
            kept.push_back({rest, mix(shape.r, p.r), mix(shape.g, p.g), mix(shape.b, p.b), a});
            std::vector<Piece> left;
            for (Piece& f : fresh) {
                Poly part = f.poly;
                for (size_t i = 0; i < rest.size() && part.size() >= 3; ++i) {
                    const auto& u = rest[i];
                    const auto& v = rest[(i + 1) % rest.size()];
                    const double o = SignedArea(rest) > 0 ? 1 : -1;
                    const double ea = -(v.second - u.second) * o, eb = (v.first - u.first) * o, ec = -(ea * u.first + eb * u.second);
                    if (std::fabs(ea) + std::fabs(eb) < 1e-12) continue;  // a corner given twice
                    Poly outside = ClipHalfPlane(part, -ea, -eb, -ec);
                    if (outside.size() >= 3 && std::fabs(SignedArea(outside)) > kTiny) left.push_back({outside, f.r, f.g, f.b, f.a});
                    part = ClipHalfPlane(part, ea, eb, ec);
                }
            }
            fresh = std::move(left);
        }
        if (kept.size() + fresh.size() > kMaxPieces) return false;
    }
    pieces = std::move(kept);
    for (Piece& f : fresh) pieces.push_back(std::move(f));
    return pieces.size() <= kMaxPieces;
}

}  // namespace

bool ParseFlatShapes(std::string_view svg, std::vector<FlatShape>& shapes) {
    std::vector<FlatShape> out;
    struct Style {
        std::string_view fill = "#000000";
        double opacity = 1;
    };
    std::vector<Style> styles;
    double minX = 0, minY = 0, vw = 0, vh = 0;
    bool seenSvg = false, ended = false, bad = false;
    size_t pos = 0;
    SvgTag t;
    auto styled = [&](const SvgTag& tag, Style s, Style& result) {
        if (tag.Has("fill")) s.fill = tag.Get("fill");
        if (tag.Has("fill-opacity") && (!ParseNumber(tag.Get("fill-opacity"), s.opacity) || s.opacity < 0 || s.opacity > 1)) return false;
        result = s;
        return true;
    };
    std::vector<Piece> pieces;
    auto add = [&](const std::vector<std::pair<double, double>>& pts, const Style& s) {
        if (s.fill == "none" || s.opacity <= 0) return true;
        uint8_t r = 0, g = 0, b = 0;
        if (!ParseColour(s.fill, r, g, b) || !IsConvex(pts)) return false;
        Piece shape{{}, r / 255.0, g / 255.0, b / 255.0, s.opacity};
        for (auto& [x, y] : pts) shape.poly.push_back({(x - minX) / vw, (y - minY) / vh});
        return Flatten(pieces, std::move(shape));
    };
    while (NextSvgTag(svg, pos, t, bad)) {
        if (ended) return false;
        if (!seenSvg) {
            if (t.name != "svg" || t.closing || t.selfClosing || !t.OnlyAttrs({"xmlns", "width", "height", "viewBox", "version"}))
                return false;
            double w = 0, h = 0;
            const bool sized = t.Has("width") || t.Has("height");
            if (sized && (!ParseNumber(t.Get("width"), w) || !ParseNumber(t.Get("height"), h) || w <= 0 || h <= 0)) return false;
            if (t.Has("viewBox")) {
                std::string box(t.Get("viewBox"));
                for (auto& ch : box)
                    if (ch == ',') ch = ' ';
                if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &minX, &minY, &vw, &vh) != 4 || vw <= 0 || vh <= 0) return false;
                // A box of another shape than the picture is fitted inside it: not handled here.
                if (sized && std::fabs(vw / vh - w / h) > 1e-6 * (w / h)) return false;
            } else if (sized) {
                vw = w, vh = h;
            } else {
                return false;
            }
            seenSvg = true;
            styles.push_back({});
            continue;
        }
        if (t.closing) {
            if (t.name == "g" && styles.size() > 1) {
                styles.pop_back();
            } else if (t.name == "svg" && styles.size() == 1) {
                ended = true;
            } else {
                return false;
            }
            continue;
        }
        Style s;
        if (t.name == "g") {
            if (t.selfClosing) continue;
            if (!t.OnlyAttrs({"fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            styles.push_back(s);
        } else if (t.name == "path") {
            std::vector<std::pair<double, double>> pts;
            if (!t.selfClosing || !t.OnlyAttrs({"d", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s) ||
                !ParsePolygonPath(t.Get("d"), pts) || !add(pts, s))
                return false;
        } else if (t.name == "rect") {
            double x = 0, y = 0, w = 0, h = 0;
            if (!t.selfClosing || !t.OnlyAttrs({"x", "y", "width", "height", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            if ((t.Has("x") && !ParseNumber(t.Get("x"), x)) || (t.Has("y") && !ParseNumber(t.Get("y"), y))) return false;
            if (!ParseNumber(t.Get("width"), w) || !ParseNumber(t.Get("height"), h) || w <= 0 || h <= 0) return false;
            if (!add({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, s)) return false;
        } else if (t.name == "circle") {
            double cx = 0, cy = 0, r = 0;
            if (!t.selfClosing || !t.OnlyAttrs({"cx", "cy", "r", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            if ((t.Has("cx") && !ParseNumber(t.Get("cx"), cx)) || (t.Has("cy") && !ParseNumber(t.Get("cy"), cy)) ||
                !ParseNumber(t.Get("r"), r) || r <= 0)
                return false;
            // Enough corners that the outline looks round at a screen's size.
            constexpr int kSides = 96;
            std::vector<std::pair<double, double>> pts;
            for (int k = 0; k < kSides; ++k) {
                double a = 2 * 3.14159265358979323846 * k / kSides;
                pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            if (!add(pts, s)) return false;
        } else {
            return false;
        }
    }
    if (bad || !ended || pieces.empty()) return false;
    for (const Piece& p : pieces) {
        FlatShape shape;
        for (auto& [x, y] : p.poly) shape.points.push_back({float(x), float(y)});
        auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        shape.r = byte(p.r), shape.g = byte(p.g), shape.b = byte(p.b), shape.a = byte(p.a);
        out.push_back(std::move(shape));
    }
    shapes = std::move(out);
    return true;
}

bool AppendShapeTriangles(const std::vector<FlatShape>& shapes, const float p[4][2], const float uv[4][2], const uint8_t tint[4],
                          std::vector<ColouredVertex>& out) {
    // The texture coordinates must be an upright rectangle, within the picture.
    if (uv[0][1] != uv[1][1] || uv[3][1] != uv[2][1] || uv[0][0] != uv[3][0] || uv[1][0] != uv[2][0]) return false;
    const double u0 = uv[0][0], u1 = uv[1][0], v0 = uv[0][1], v1 = uv[3][1];
    if (u0 == u1 || v0 == v1) return false;
    for (double t : {u0, u1, v0, v1})
        if (!(t >= -1e-4 && t <= 1 + 1e-4)) return false;
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(p[k][0]) || !std::isfinite(p[k][1])) return false;
    // The corners must be a parallelogram, so that the picture maps onto it exactly.
    const double ex = double(p[1][0]) - p[0][0], ey = double(p[1][1]) - p[0][1];
    const double fx = double(p[3][0]) - p[0][0], fy = double(p[3][1]) - p[0][1];
    const double size = std::max({std::fabs(ex), std::fabs(ey), std::fabs(fx), std::fabs(fy), 1.0});
    if (std::fabs(p[0][0] + ex + fx - p[2][0]) > 1e-3 * size || std::fabs(p[0][1] + ey + fy - p[2][1]) > 1e-3 * size) return false;
    const double ulo = std::min(u0, u1), uhi = std::max(u0, u1), vlo = std::min(v0, v1), vhi = std::max(v0, v1);
    auto mod = [](uint8_t a, uint8_t b) { return uint8_t((int(a) * int(b) + 127) / 255); };
    for (const FlatShape& s : shapes) {
        std::vector<Corner> poly;
        for (auto& [x, y] : s.points) poly.push_back({x, y, 0, 0});
        poly = ClipEdge(poly, [&](const Corner& c) { return c.x >= ulo; }, [&](const Corner& a, const Corner& b) { return (ulo - a.x) / (b.x - a.x); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.x <= uhi; }, [&](const Corner& a, const Corner& b) { return (uhi - a.x) / (b.x - a.x); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.y >= vlo; }, [&](const Corner& a, const Corner& b) { return (vlo - a.y) / (b.y - a.y); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.y <= vhi; }, [&](const Corner& a, const Corner& b) { return (vhi - a.y) / (b.y - a.y); });
        if (poly.size() < 3) continue;
        const uint8_t r = mod(s.r, tint[0]), g = mod(s.g, tint[1]), b = mod(s.b, tint[2]), a = mod(s.a, tint[3]);
        if (a == 0) continue;
        auto screen = [&](const Corner& c) {
            const double su = (c.x - u0) / (u1 - u0), sv = (c.y - v0) / (v1 - v0);
            return ColouredVertex{float(p[0][0] + su * ex + sv * fx), float(p[0][1] + su * ey + sv * fy), r, g, b, a};
        };
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            const ColouredVertex a0 = screen(poly[0]), a1 = screen(poly[i]), a2 = screen(poly[i + 1]);
            // Slivers of no area (cut corners, points given twice) still colour a pixel each.
            if (std::fabs(double(a1.x - a0.x) * (a2.y - a0.y) - double(a2.x - a0.x) * (a1.y - a0.y)) < 1e-2) continue;
            out.push_back(a0);
            out.push_back(a1);
            out.push_back(a2);
        }
    }
    return true;
}

}  // namespace platform::sdl
