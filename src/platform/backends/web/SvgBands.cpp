#include "platform/backends/web/SvgBands.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// The parser and rasteriser SDL2_image's own SVG loader is built on (tools/web/build.sh takes the
// two headers from its source), private to this file as they are to that library's.
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

namespace platform::web {

struct SvgBands::Parts {
    NSVGimage* image = nullptr;
    NSVGrasterizer* rasterizer = nullptr;
    SDL_Surface* surface = nullptr;
    float scale = 1;
    int nextRow = 0;
    ~Parts() {
        if (rasterizer) nsvgDeleteRasterizer(rasterizer);
        if (image) nsvgDelete(image);
        if (surface) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<SvgBands> SvgBands::Start(const std::string& bytes, int width, int height) {
    std::unique_ptr<SvgBands> b(new SvgBands);
    b->parts_ = std::make_unique<Parts>();
    Parts& p = *b->parts_;
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');  // the parser writes into its input
    // As SDL2_image asks: pixels at 96 DPI, the largest scale that fits the size asked for.
    p.image = nsvgParse(text.data(), "px", 96.0f);
    if (!p.image || p.image->width <= 0.0f || p.image->height <= 0.0f) return nullptr;
    p.rasterizer = nsvgCreateRasterizer();
    if (!p.rasterizer) return nullptr;
    if (width > 0 && height > 0) {
        p.scale = std::min(float(width) / p.image->width, float(height) / p.image->height);
    } else if (width > 0) {
        p.scale = float(width) / p.image->width;
    } else if (height > 0) {
        p.scale = float(height) / p.image->height;
    }
    p.surface = SDL_CreateRGBSurfaceWithFormat(0, int(std::ceil(p.image->width * p.scale)), int(std::ceil(p.image->height * p.scale)),
                                               32, SDL_PIXELFORMAT_RGBA32);
    if (!p.surface) return nullptr;
    return b;
}

SvgBands::~SvgBands() = default;

int SvgBands::width() const { return parts_->surface ? parts_->surface->w : 0; }

bool SvgBands::Next(int rows) {
    Parts& p = *parts_;
    if (!p.surface) return true;
    const int h = p.surface->h;
    if (p.nextRow >= h) return true;
    const int n = std::min(std::max(rows, 1), h - p.nextRow);
    // The whole picture moved up by the rows already drawn, into the rows that follow them.
    auto* dst = static_cast<unsigned char*>(p.surface->pixels) + size_t(p.nextRow) * size_t(p.surface->pitch);
    // Shapes wholly above or below these rows are left out: the rasteriser would flatten and
    // sort every shape's edges for each band, and that was most of a band's time. A shape's
    // bounds leave out its stroke, so twice the stroke's width (room for its corners) and two
    // pixels are added.
    std::vector<NSVGshape*> hidden;
    for (NSVGshape* shape = p.image->shapes; shape; shape = shape->next) {
        if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
        const float reach = (shape->stroke.type != NSVG_PAINT_NONE ? shape->strokeWidth * 2.0f : 0.0f) * p.scale + 2.0f;
        const float top = shape->bounds[1] * p.scale - reach, bottom = shape->bounds[3] * p.scale + reach;
        if (bottom < float(p.nextRow) || top > float(p.nextRow + n)) {
            shape->flags &= ~NSVG_FLAGS_VISIBLE;
            hidden.push_back(shape);
        }
    }
    nsvgRasterize(p.rasterizer, p.image, 0.0f, -float(p.nextRow), p.scale, dst, p.surface->w, n, p.surface->pitch);
    for (NSVGshape* shape : hidden) shape->flags |= NSVG_FLAGS_VISIBLE;
    p.nextRow += n;
    return p.nextRow >= h;
}

SDL_Surface* SvgBands::LoadSized(SDL_RWops* src, int width, int height) {
    size_t size = 0;
    void* data = SDL_LoadFile_RW(src, &size, 0);
    if (!data) return nullptr;
    std::string bytes(static_cast<const char*>(data), size);
    SDL_free(data);
    auto bands = Start(bytes, width, height);
    if (!bands) {
        SDL_SetError("Couldn't parse SVG image");
        return nullptr;
    }
    while (!bands->Next(1 << 20)) {
    }
    return bands->Take();
}

SDL_Surface* SvgBands::Take() {
    Parts& p = *parts_;
    if (!p.surface || p.nextRow < p.surface->h) return nullptr;
    SDL_Surface* s = p.surface;
    p.surface = nullptr;
    return s;
}

}  // namespace platform::web
