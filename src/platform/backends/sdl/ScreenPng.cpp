// The screenshot writer: a screen's pixels as a PNG file, its bands compressed on several threads.
#include "platform/backends/sdl/ScreenPng.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <zlib.h>

#include "platform/backends/sdl/SdlWorkers.h"

namespace platform::sdl {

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

}  // namespace platform::sdl
