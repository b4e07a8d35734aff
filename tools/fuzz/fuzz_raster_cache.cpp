// The raster cache's reader: any bytes under an entry's name are either a picture of the size
// its header gives, whose pixels match their checksum, or a miss that deletes the entry.
// The key (content hash and size asked for) is taken from the bytes' own header, so that the
// fuzzer gets past the first comparisons.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "FuzzEngine.h"
#include "platform/backends/sdl/SdlRasterCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto& dir = pairs::fuzz::ScratchFolder("rasters");
    platform::Log::ClearCapture();
    uint64_t hash = 0;
    int32_t width = 1, height = 1;
    if (size >= 24) {
        std::memcpy(&hash, data + 8, 8);
        std::memcpy(&width, data + 16, 4);
        std::memcpy(&height, data + 20, 4);
    }
    platform::sdl::RasterCache cache(dir);
    const auto entry = cache.EntryPath(hash, width, height);
    std::ofstream(entry, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    SDL_Surface* s = cache.Find(hash, width, height);
    if (s) {
        FUZZ_CHECK(s->w > 0 && s->h > 0 && s->w <= 16384 && s->h <= 16384);
        FUZZ_CHECK(size_t(s->pitch) * size_t(s->h) < size);  // the pixels came from the file
        // What was read is stored and read back the same.
        cache.Store(hash, width, height, s);
        SDL_Surface* again = cache.Find(hash, width, height);
        FUZZ_CHECK(again && again->w == s->w && again->h == s->h && again->pitch == s->pitch &&
                   std::memcmp(again->pixels, s->pixels, size_t(s->pitch) * size_t(s->h)) == 0);
        platform::sdl::RasterCache::Release(again);
        platform::sdl::RasterCache::Release(s);
    } else {
        std::error_code ec;
        FUZZ_CHECK(!std::filesystem::exists(entry, ec));  // a miss deletes what was there
    }
    std::error_code ec;
    std::filesystem::remove(entry, ec);
    return 0;
}
