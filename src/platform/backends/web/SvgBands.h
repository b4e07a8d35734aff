#pragma once
// A picture rasterised a band of rows at a time, so that the browser's first screen never
// spends one long task on a single large picture (a background at a phone's full height took
// a tenth of a second). The pixels are those SDL2_image's SVG loader makes: the same parser and
// rasteriser, called the same way, only told to draw part of the rows each time.
#include <SDL.h>

#include <memory>
#include <string>

namespace platform::web {

class SvgBands {
public:
    // For the raster SDL2_image would make of these SVG bytes when asked for width x height;
    // null when they cannot be read.
    static std::unique_ptr<SvgBands> Start(const std::string& bytes, int width, int height);
    ~SvgBands();
    SvgBands(const SvgBands&) = delete;
    SvgBands& operator=(const SvgBands&) = delete;

    // Rasterises up to rows more rows; true once all are done.
    bool Next(int rows);
    int width() const;
    // The finished raster, handed over (the caller frees it); null before it is finished.
    SDL_Surface* Take();

    // The whole raster at once, as IMG_LoadSizedSVG_RW makes it. The browser build draws every
    // SVG through here, so that SDL2_image's loaders of other formats (and its own copy of
    // the rasteriser) are left out of the program.
    static SDL_Surface* LoadSized(SDL_RWops* src, int width, int height);

private:
    SvgBands() = default;
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::web
