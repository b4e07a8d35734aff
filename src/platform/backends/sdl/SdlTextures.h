#pragma once
// Textures of the SDL backend. PNG files become textures once; SVG files keep their bytes and
// are rasterised again whenever they are shown much larger (or, after the window shrank, much
// smaller) than their current raster, so they stay sharp on any screen.
#include <atomic>
#include <SDL.h>

#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/backends/sdl/FlatShapes.h"
#include "platform/backends/sdl/SdlRasterCache.h"

#ifdef __EMSCRIPTEN__
namespace platform::web {
class SvgBands;
}
#endif

namespace platform::sdl {

// Whether every pixel of the surface is fully opaque, so that drawing it needs no blending.
// Palettes and colour keys count as not opaque.
bool AllOpaque(const SDL_Surface* surface);
// The opaque part from the top left corner: the whole surface, or all but its last column
// and/or row ({0, 0} if none of those is). A picture rasterised at a size a fraction of a
// pixel larger than the drawing has a see-through rim there; the rest may still be copied.
Resolution OpaqueArea(const SDL_Surface* surface);
// Whether an upright, unmirrored copy of src (a piece of a texture of that size) onto dst, on
// a screen of that size, shows only pixels inside the texture's opaque area (with a pixel to
// spare for the smoothing of scaled copies).
bool ShowsOnlyOpaque(const SDL_Rect& src, const SDL_FRect& dst, Resolution opaque, Resolution texture, int screenWidth,
                     int screenHeight);
// Whether every pixel of the surface is one colour (a shade, a plain panel), given in colour.
// Such a picture is drawn as a filled rectangle, which costs what it covers at any size, and
// looks the same at any raster size. Palettes and colour keys count as not flat.
bool FlatColour(const SDL_Surface* surface, SDL_Color& colour);

// The few functions of SDL2_image the store uses, loaded when the first picture has to be
// rasterised or decoded (the browser build links them in).
struct ImageApi;

class TextureStore {
public:
    static constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";
    // Starts pruning the cache folder on a thread of its own. imageLibrary is loaded at the
    // first picture that is not in the raster cache (tests name one that is not there).
    TextureStore(SDL_Renderer* renderer, RasterCache cache, std::string imageLibrary = kImageLibrary);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    TextureInfo Load(const std::string& path);
    SDL_Texture* Get(int id) const;
    Resolution RasterSize(int id) const;
    const std::string& PathOf(int id) const;  // empty for an unknown id
    // The opaque part of its current raster: an untinted draw that shows only that part may
    // copy it unblended.
    Resolution OpaqueArea(int id) const;
    // Whether its current raster is one colour, and which.
    bool FlatColour(int id, SDL_Color& colour) const;
    // An SVG made only of flat shapes (sdl::ParseFlatShapes): those shapes, read at the first
    // call; else null.
    const std::vector<FlatShape>* Shapes(int id) const;
    // Off: every picture counts as not opaque (tests compare the pixels both ways).
    void SetFindOpaque(bool on) { findOpaque_ = on; }

    // Per frame: forget last frame's needs, note every quad's, then rasterise what needs it.
    void BeginFrame();
    // A quad shows the texture as if the whole image were needW x needH pixels.
    void Need(int id, float needW, float needH);
    void RasteriseNeeded(uint64_t shrinkSerial);
    // With a budget (ms > 0), a frame rasterises pictures one after the other only until that
    // much time has gone (at least one a frame); the rest wait for the next frame and are
    // drawn as nothing meanwhile. Without one (0, the default) a frame rasterises all it needs.
    void SetRasterBudget(double ms) { budgetMs_ = ms; }
    // Pictures the last frame needed and did not get for want of time.
    size_t pendingRasters() const { return pending_; }

    uint64_t rasters = 0;    // SVG rasterisations so far
    uint64_t cacheHits = 0;  // rasters taken from the cache instead
    std::atomic<uint64_t> probes{0};  // small trial rasters of large pictures (on the workers)

    static constexpr int kMaxRaster = 2048;  // long side, in pixels
    // A first raster larger than this is tried at kProbeSide first, to find one-colour pictures.
    static constexpr int kProbeAbove = 1024, kProbeSide = 32;

private:
    struct Entry {
        std::string path;
        bool svg = false;
        std::string bytes;  // SVG source, kept to rasterise again
        mutable std::shared_ptr<const std::vector<FlatShape>> shapes;  // when it is only flat shapes
        mutable bool shapesRead = false;  // shapes looked for (at the first Shapes call)
        uint64_t contentHash = 0;  // its key in the raster cache
        int width = 0, height = 0;  // intrinsic
        SDL_Texture* texture = nullptr;
        int rasterWidth = 0, rasterHeight = 0;
        Resolution opaque;  // of the current raster
        bool flat = false;  // the current raster is all one colour: flatColour
        SDL_Color flatColour{};
        bool rasterFailed = false;  // the last try gave nothing: not tried again at that size
        float scale = 1;  // the raster's scale over the intrinsic size
        uint64_t shrinkSerial = 0;
        float need = 0;  // largest scale shown this frame
    };
    // The picture library, loaded on first use from any thread; null when it cannot be.
    const ImageApi* Images();
    // Says once, on the main thread, that pictures cannot be drawn.
    void ReportMissingImages();
    bool Rasterise(Entry& e, float scale);
    SDL_Texture* Upload(SDL_Surface* surface);
    Resolution FindOpaque(const SDL_Surface* surface) const { return findOpaque_ ? sdl::OpaqueArea(surface) : Resolution{}; }
    bool FindFlat(const SDL_Surface* surface, SDL_Color& colour) const { return findOpaque_ && sdl::FlatColour(surface, colour); }

    SDL_Renderer* renderer_;
    RasterCache cache_;
    std::thread pruner_;
    std::vector<Entry> entries_;
    bool findOpaque_ = true;
    double budgetMs_ = 0;
    size_t pending_ = 0;
#ifdef __EMSCRIPTEN__
    // With a budget, a picture of this many pixels or more is rasterised a band of rows at a
    // time, across frames: the one under way, for whom and at what size.
    static constexpr int64_t kBandAbove = 128 * 128;
    std::unique_ptr<web::SvgBands> bands_;
    size_t bandsOf_ = 0;  // its index in entries_
    Resolution bandsSize_;
#endif
    std::string imageLibrary_;
    std::once_flag imagesOnce_;
    std::unique_ptr<ImageApi> images_;  // null until loaded, and when it could not be
    std::string imagesError_;
    bool imagesReported_ = false;
};

}  // namespace platform::sdl
