#pragma once
// Rasterised pictures kept on disk between runs, so that a second start draws its first frame
// without rasterising any SVG. An entry is named by a hash of the SVG's bytes and the size
// asked for, so a changed file or another size misses. Each entry carries a checksum of its
// pixels; a damaged one is deleted and the picture rasterised again. Safe to use from several
// threads at once: entries are written to a temporary name and renamed into place.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::sdl {

class RasterCache {
public:
    // An empty folder: no cache (nothing is read or written).
    explicit RasterCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }

    // The key of an SVG's content.
    static uint64_t ContentHash(std::string_view bytes);
    // The entry's file for this content and size.
    std::filesystem::path EntryPath(uint64_t contentHash, int width, int height) const;

    // The raster that was asked for at this size (the caller frees it with Release; it may be
    // a pixel smaller, as the loader keeps the picture's shape), or null on a miss. A damaged entry
    // is deleted, and so is anything else found under its name (a folder, a FIFO, a link).
    SDL_Surface* Find(uint64_t contentHash, int width, int height) const;
    // Frees a surface from Find (its pixels are the entry's file, mapped) or any other surface.
    static void Release(SDL_Surface* surface);
    // Stores the raster that came out when this size was asked for; failures only mean a
    // miss next time.
    void Store(uint64_t contentHash, int width, int height, const SDL_Surface* surface) const;

    // Deletes the entries used least recently until the folder holds at most maxBytes of them
    // (a hit counts as a use). Pictures that changed leave their old entries behind; this
    // keeps them from piling up.
    void Prune(uint64_t maxBytes) const;
    static constexpr uint64_t kDefaultMaxBytes = 256ull << 20;

private:
    void RemoveStranger(const std::filesystem::path& path, const char* what) const;
    std::filesystem::path folder_;
};

}  // namespace platform::sdl
