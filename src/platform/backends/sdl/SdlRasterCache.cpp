// Rasterised pictures kept on disk between runs.
#include "platform/backends/sdl/SdlRasterCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Log.h"

#ifndef MAP_POPULATE
#define MAP_POPULATE 0  // only a hint that the pages are wanted at once
#endif

namespace platform::sdl {
namespace {

constexpr char kMagic[8] = {'C', 'P', 'R', 'A', 'S', 'T', '0', '2'};

// The loader keeps a picture's shape, so its raster may come out a pixel off the size asked
// for: an entry is named and checked by the size asked for, and holds the size it came out.
struct Header {
    // Written and read as raw bytes, so field order and sizes are the file format: a change here
    // calls for a new kMagic, or old entries would be misread.
    char magic[8];
    uint64_t contentHash;
    uint32_t askedWidth, askedHeight;
    uint32_t width, height, pitch, format;
    uint64_t pixelSum;  // of the pixel rows, so a damaged or cut file is noticed
};
// Checked before allocating, so a damaged header can't ask for a huge surface; it also keeps width
// * 4 well inside 32 bits.
constexpr uint32_t kMaxSide = 16384;

// Word-at-a-time mixing: quick enough to check a full-screen raster in about a millisecond.
uint64_t Mix(const unsigned char* p, size_t n, uint64_t h) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // memcpy because p + i need not be aligned for a 64-bit read.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * kMul;
    // Folding in the length makes it count as well as the bytes.
    return h ^ (h >> 32) ^ n;
}

bool WriteAll(int fd, const void* buf, size_t n) {
    auto* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

}  // namespace

uint64_t RasterCache::ContentHash(std::string_view bytes) {
    return Mix(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0xCBF29CE484222325ull);
}

std::filesystem::path RasterCache::EntryPath(uint64_t contentHash, int width, int height) const {
    char name[64];
    // Hash 0x1f at 640x480 gives "000000000000001f-640x480.raster".
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(contentHash), width, height);
    return folder_ / name;
}

// Something else under an entry's name (a folder, a FIFO, a link) would stop that picture from
// ever being stored again: it goes, with one line saying so.
void RasterCache::RemoveStranger(const std::filesystem::path& path, const char* what) const {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // a link is removed, not followed
    Log::Warning("Raster cache: " + path.string() + " is " + what + ", not a cached picture; " +
                 (ec ? "it could not be removed (" + ec.message() + ")" : std::string("removed")));
}

SDL_Surface* RasterCache::Find(uint64_t contentHash, int width, int height) const {
    if (!enabled()) return nullptr;
    auto path = EntryPath(contentHash, width, height);
    // Without blocking and without following a link: a FIFO there must not hang the start, and a
    // link must not make the game read (or later touch) a file outside the cache.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) RemoveStranger(path, "a link");
        else if (errno == ENXIO) RemoveStranger(path, "a socket");
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        RemoveStranger(path, S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO" : "not a regular file");
        return nullptr;
    }
    // The pixels are drawn straight from the file's pages, mapped (and faulted in) at once:
    // reading them into fresh memory cost page faults and a copy of up to a screenful each, and
    // they are copied into a texture right after anyway. Entries are only ever replaced by a
    // rename, so the mapped file does not change under us.
    Header h{};
    const size_t length = size_t(st.st_size);
    void* map = length >= sizeof h ? ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    SDL_Surface* s = nullptr;
    bool ok = map != MAP_FAILED;
    if (ok) {
        std::memcpy(&h, map, sizeof h);
        ok = std::memcmp(h.magic, kMagic, 8) == 0 && h.contentHash == contentHash && int(h.askedWidth) == width &&
             int(h.askedHeight) == height && h.width > 0 && h.height > 0 && h.width <= kMaxSide && h.height <= kMaxSide &&
             h.pitch >= h.width * 4 && h.pitch <= h.width * 4 + 64 && SDL_BITSPERPIXEL(h.format) == 32 &&
             // The file holds exactly the pixels its header promises, nothing more.
             uint64_t(length) == sizeof h + uint64_t(h.pitch) * h.height;
    }
    if (ok) {
        auto* pixels = static_cast<unsigned char*>(map) + sizeof h;
        ok = Mix(pixels, size_t(h.pitch) * h.height, contentHash) == h.pixelSum;
        if (ok) {
            s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, int(h.width), int(h.height), 32, int(h.pitch), h.format);
            ok = s != nullptr;
        }
        if (ok) s->userdata = reinterpret_cast<void*>(uintptr_t(length));  // for Release to unmap
    }
    if (ok) ::futimens(fd, nullptr);  // used now: pruned last
    ::close(fd);  // the mapping stays
    if (!ok) {
        if (map != MAP_FAILED) ::munmap(map, length);
        std::error_code ec;
        std::filesystem::remove(path, ec);  // damaged: drawn again and stored afresh
        return nullptr;
    }
    return s;
}

void RasterCache::Release(SDL_Surface* s) {
    if (!s) return;
    if ((s->flags & SDL_PREALLOC) && s->userdata) {
        ::munmap(static_cast<unsigned char*>(s->pixels) - sizeof(Header), size_t(reinterpret_cast<uintptr_t>(s->userdata)));
        s->userdata = nullptr;
    }
    SDL_FreeSurface(s);
}

void RasterCache::Prune(uint64_t maxBytes) const {
    if (!enabled()) return;
    struct Item {
        std::filesystem::path path;
        uint64_t bytes;
        std::filesystem::file_time_type used;
    };
    std::vector<Item> items;
    uint64_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // Temporary files left by an interrupted Store count too, and can be deleted.
        if (it->path().extension() != ".raster" && it->path().extension() != ".tmp") continue;
        std::error_code e2;
        uint64_t bytes = it->file_size(e2);
        auto used = it->last_write_time(e2);
        if (e2) continue;
        items.push_back({it->path(), bytes, used});
        total += bytes;
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.used < b.used; });
    // With a limit of 100 and files of 60, 50 and 30 bytes, oldest first, removing the 60 leaves
    // 80 and the loop stops.
    for (const auto& i : items) {
        if (total <= maxBytes) break;
        std::error_code e3;
        if (std::filesystem::remove(i.path, e3)) total -= i.bytes;
    }
}

void RasterCache::Store(uint64_t contentHash, int askedWidth, int askedHeight, const SDL_Surface* s) const {
    if (!enabled() || !s || s->format->BitsPerPixel != 32 || askedWidth <= 0 || askedHeight <= 0) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    auto path = EntryPath(contentHash, askedWidth, askedHeight);
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.contentHash = contentHash;
    h.askedWidth = uint32_t(askedWidth);
    h.askedHeight = uint32_t(askedHeight);
    h.width = uint32_t(s->w);
    h.height = uint32_t(s->h);
    h.pitch = uint32_t(s->pitch);
    h.format = s->format->format;
    size_t bytes = size_t(s->pitch) * size_t(s->h);
    h.pixelSum = Mix(static_cast<const unsigned char*>(s->pixels), bytes, contentHash);
    // A new file of a name no one can have planted a link at (made with O_EXCL, never followed).
    std::string tmp = path.string() + ".XXXXXX.tmp";
    int fd = ::mkostemps(tmp.data(), 4, O_CLOEXEC);
    if (fd < 0) return;
    bool ok = WriteAll(fd, &h, sizeof h) && WriteAll(fd, s->pixels, bytes);
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

}  // namespace platform::sdl
