// Textures on the SDL backend: PNG files once, SVG files rasterised at the size they are shown.
#include "platform/backends/sdl/SdlTextures.h"

#include <SDL_image.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <vector>
#include <thread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/backends/sdl/SvgSize.h"
#include "platform/backends/sdl/FlatShapes.h"
#include "platform/backends/sdl/SdlWorkers.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/SvgBands.h"
#endif

namespace platform::sdl {

// SDL2_image brings a dozen codec libraries (JPEG, TIFF, WebP, their compressors...) that take
// milliseconds to link. On a second start every picture of the first frame comes from the
// raster cache, so it is loaded only when a picture has to be decoded or rasterised.
#define PAIRS_IMG_FUNCTIONS(X) X(Load_RW) X(LoadSizedSVG_RW) X(Quit)
struct ImageApi {
#define PAIRS_IMG_POINTER(name) decltype(&::IMG_##name) name = nullptr;
    PAIRS_IMG_FUNCTIONS(PAIRS_IMG_POINTER)
#undef PAIRS_IMG_POINTER
};

namespace {
bool LooksLikeSvg(const std::string& path, const std::string& bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0) return false;
    auto dot = path.find_last_of('.');
    if (dot != std::string::npos) {
        std::string ext = path.substr(dot + 1);
        for (auto& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (ext == "svg") return true;
    }
    return bytes.substr(0, 4096).find("<svg") != std::string::npos;
}
}  // namespace

Resolution OpaqueArea(const SDL_Surface* s) {
    if (!s || !s->format || !s->pixels || s->format->palette || (s->flags & SDL_RLEACCEL)) return {};
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(s))) return {};
    const int w = s->w, h = s->h;
    const Uint32 mask = s->format->Amask;
    if (mask == 0) return {w, h};  // no alpha channel at all
    if (s->format->BytesPerPixel != 4 || w <= 0 || h <= 0) return {};
    // Which of the four candidate areas hold: whole, without the last column, without the
    // last row, without both. The pitch may hold padding after each row: only pixels count.
    bool whole = true, noColumn = true, noRow = true, noBoth = true;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) + size_t(y) * size_t(s->pitch));
        Uint32 all = mask;
        for (int x = 0; x + 1 < w; ++x) all &= row[x];
        const bool left = all == mask, last = (row[w - 1] & mask) == mask;
        const bool lastRow = y == h - 1;
        whole = whole && left && last;
        noColumn = noColumn && left;
        if (!lastRow) {
            noRow = noRow && left && last;
            noBoth = noBoth && left;
        }
        if (!whole && !noColumn && !noRow && !noBoth) return {};
    }
    if (whole) return {w, h};
    // Of the rest, the larger; a one-pixel picture has nothing left without its rim.
    Resolution best;
    auto consider = [&](bool holds, int aw, int ah) {
        if (holds && aw > 0 && ah > 0 && aw * ah > best.width * best.height) best = {aw, ah};
    };
    consider(noColumn, w - 1, h);
    consider(noRow, w, h - 1);
    consider(noBoth, w - 1, h - 1);
    return best;
}

bool FlatColour(const SDL_Surface* s, SDL_Color& colour) {
    if (!s || !s->format || !s->pixels || s->format->palette || (s->flags & SDL_RLEACCEL)) return false;
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(s))) return false;
    if (s->format->BytesPerPixel != 4 || s->w <= 0 || s->h <= 0) return false;
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if (row[x] != first) return false;
    }
    SDL_GetRGBA(first, s->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return true;
}

bool AllOpaque(const SDL_Surface* s) {
    Resolution a = OpaqueArea(s);
    return s && a.width == s->w && a.height == s->h && a.width > 0;
}

bool ShowsOnlyOpaque(const SDL_Rect& src, const SDL_FRect& dst, Resolution opaque, Resolution texture, int screenW, int screenH) {
    if (opaque.width <= 0 || opaque.height <= 0 || src.w <= 0 || src.h <= 0 || !(dst.w > 0) || !(dst.h > 0)) return false;
    if (src.x < 0 || src.y < 0) return false;
    // The last source column and row that reach the screen, where the copy is cut off.
    auto lastShown = [](int s0, int sn, float d0, float dn, int screen) {
        float visible = std::min(d0 + dn, float(screen)) - d0;
        if (visible >= dn) return float(s0 + sn);
        return float(s0) + std::max(0.0f, visible) * float(sn) / dn;
    };
    const float lastX = lastShown(src.x, src.w, dst.x, dst.w, screenW), lastY = lastShown(src.y, src.h, dst.y, dst.h, screenH);
    return (opaque.width >= texture.width || lastX + 2 <= float(opaque.width)) &&
           (opaque.height >= texture.height || lastY + 2 <= float(opaque.height));
}

TextureStore::TextureStore(SDL_Renderer* renderer, RasterCache cache, std::string imageLibrary)
    : renderer_(renderer), cache_(std::move(cache)), imageLibrary_(std::move(imageLibrary)) {
    // Only files are touched, no SDL state, so it can run beside everything else.
    if (cache_.enabled()) pruner_ = std::thread([folder = cache_.folder()] { RasterCache(folder).Prune(RasterCache::kDefaultMaxBytes); });
}

TextureStore::~TextureStore() {
    if (pruner_.joinable()) pruner_.join();
    for (auto& e : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (images_) images_->Quit();  // the library itself stays loaded, as a later store may use it
}

const ImageApi* TextureStore::Images() {
    std::call_once(imagesOnce_, [this] {
        auto api = std::make_unique<ImageApi>();
#ifdef __EMSCRIPTEN__
        // The game's pictures are SVG; anything else it is given is read as PNG. Not through
        // IMG_Load_RW, whose look at every format it knows brings all their loaders in.
        api->Load_RW = [](SDL_RWops* src, int freesrc) {
            SDL_Surface* s = IMG_LoadPNG_RW(src);
            if (freesrc) SDL_RWclose(src);
            return s;
        };
        api->LoadSizedSVG_RW = &web::SvgBands::LoadSized;
        api->Quit = &::IMG_Quit;
#else
        void* lib = dlopen(imageLibrary_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            imagesError_ = imageLibrary_ + " could not be loaded (" + (why ? why : "no reason given") + ")";
            return;
        }
#define PAIRS_IMG_BIND(name)                                                                  \
    api->name = reinterpret_cast<decltype(api->name)>(dlsym(lib, "IMG_" #name));              \
    if (!api->name && imagesError_.empty()) imagesError_ = imageLibrary_ + " has no IMG_" #name;
        PAIRS_IMG_FUNCTIONS(PAIRS_IMG_BIND)
#undef PAIRS_IMG_BIND
        if (!imagesError_.empty()) return;  // the library stays loaded, unused
#endif
        images_ = std::move(api);
    });
    return images_.get();
}

void TextureStore::ReportMissingImages() {
    if (images_ || imagesError_.empty() || imagesReported_) return;
    imagesReported_ = true;
    Log::Error("Pictures cannot be drawn: " + imagesError_ + "; only those kept in the raster cache are shown");
}

SDL_Texture* TextureStore::Upload(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool TextureStore::Rasterise(Entry& e, float scale) {
    int w = e.width > 0 ? std::max(1, int(std::lround(float(e.width) * scale))) : 0;
    int h = e.height > 0 ? std::max(1, int(std::lround(float(e.height) * scale))) : 0;
    const ImageApi* img = Images();
    ReportMissingImages();
    if (!img) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), int(e.bytes.size()));
    SDL_Surface* s = rw ? img->LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return false;
    if (e.width <= 0 || e.height <= 0) {
        // No size on the <svg> tag that we understood: take the size the loader found.
        e.width = s->w;
        e.height = s->h;
        if (std::max(s->w, s->h) > kMaxRaster) {
            SDL_FreeSurface(s);
            return Rasterise(e, float(kMaxRaster) / float(std::max(e.width, e.height)));
        }
    }
    SDL_Texture* t = Upload(s);
    int rw2 = s->w, rh2 = s->h;
    Resolution opaque = FindOpaque(s);
    SDL_Color flatColour{};
    const bool flat = FindFlat(s, flatColour);
    SDL_FreeSurface(s);
    if (!t) return false;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = t;
    e.rasterWidth = rw2;
    e.rasterHeight = rh2;
    e.opaque = opaque;
    e.flat = flat;
    e.flatColour = flatColour;
    e.scale = scale;
    ++rasters;
    return true;
}

TextureInfo TextureStore::Load(const std::string& path) {
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) return {};
    std::string bytes(static_cast<const char*>(data), size);
    SDL_free(data);
    if (bytes.empty()) return {};

    Entry e;
    e.path = path;
    e.svg = LooksLikeSvg(path, bytes);
    if (e.svg) {
        if (bytes.find("<svg") == std::string::npos) return {};  // the loader leaks on such files
        Resolution r = SvgIntrinsicSize(bytes);
        e.width = r.width;
        e.height = r.height;
        e.bytes = std::move(bytes);
        if (cache_.enabled()) e.contentHash = RasterCache::ContentHash(e.bytes);
        // Rasterised when first drawn, at the size shown: a screen loads many pictures it
        // never shows, and rasterising them all would slow the start. Only a file whose size
        // we could not read is rasterised now, to learn it.
        if (e.width <= 0 || e.height <= 0) {
            if (!Rasterise(e, 1.0f)) return {};
        }
    } else {
        const ImageApi* img = Images();
        ReportMissingImages();
        if (!img) return {};  // as a file that could not be decoded
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        SDL_Surface* s = rw ? img->Load_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);  // IMG_Load_RW leaks it on an unknown format when asked to close it
        if (!s) return {};
        e.width = e.rasterWidth = s->w;
        e.height = e.rasterHeight = s->h;
        e.texture = Upload(s);
        e.opaque = FindOpaque(s);
        e.flat = FindFlat(s, e.flatColour);
        SDL_FreeSurface(s);
        if (!e.texture) return {};
    }
    TextureInfo info{int(entries_.size()), e.width, e.height};
    entries_.push_back(std::move(e));
    return info;
}

SDL_Texture* TextureStore::Get(int id) const {
    return id >= 0 && id < int(entries_.size()) ? entries_[size_t(id)].texture : nullptr;
}

Resolution TextureStore::RasterSize(int id) const {
    if (id < 0 || id >= int(entries_.size())) return {};
    return {entries_[size_t(id)].rasterWidth, entries_[size_t(id)].rasterHeight};
}

const std::vector<FlatShape>* TextureStore::Shapes(int id) const {
    if (id < 0 || id >= int(entries_.size())) return nullptr;
    const Entry& e = entries_[size_t(id)];
    // Read when first asked for: only a large turned picture on the software renderer is, and
    // reading every picture's shapes at load took a third of the start's picture loading.
    if (e.svg && !e.shapesRead) {
        e.shapesRead = true;
        if (std::vector<FlatShape> shapes; ParseFlatShapes(e.bytes, shapes))
            e.shapes = std::make_shared<const std::vector<FlatShape>>(std::move(shapes));
    }
    return e.shapes.get();
}

bool TextureStore::FlatColour(int id, SDL_Color& colour) const {
    if (id < 0 || id >= int(entries_.size()) || !entries_[size_t(id)].flat) return false;
    colour = entries_[size_t(id)].flatColour;
    return true;
}

Resolution TextureStore::OpaqueArea(int id) const {
    return id >= 0 && id < int(entries_.size()) ? entries_[size_t(id)].opaque : Resolution{};
}

const std::string& TextureStore::PathOf(int id) const {
    static const std::string none;
    return id < 0 || id >= int(entries_.size()) ? none : entries_[size_t(id)].path;
}

void TextureStore::BeginFrame() {
    for (auto& e : entries_) e.need = 0;
}

void TextureStore::Need(int id, float needW, float needH) {
    if (id < 0 || id >= int(entries_.size())) return;
    auto& e = entries_[size_t(id)];
    if (!e.svg || e.width <= 0 || e.height <= 0) return;
    float sx = needW / float(e.width), sy = needH / float(e.height);
    // A picture stretched out of its shape (a speech bubble, a wide button) would need a
    // raster sized for its longer side in both directions: the meeting point of the two
    // keeps it sharp enough at a fraction of the pixels.
    float hi = std::max(sx, sy), lo = std::min(sx, sy);
    float scale = hi > 2 * lo ? std::sqrt(hi * lo) : hi;
    if (scale > 0 && std::isfinite(scale)) e.need = std::max(e.need, scale);
}

void TextureStore::RasteriseNeeded(uint64_t shrinkSerial) {
    struct Job {
        Entry* e;
        float want;
        SDL_Surface* surface = nullptr;
        bool fromCache = false;
        Resolution opaque;
        bool flat = false;
        SDL_Color flatColour{};
    };
    std::vector<Job> jobs;
    pending_ = 0;
    for (auto& e : entries_) {
        if (!e.svg || e.need <= 0 || e.width <= 0 || e.height <= 0) continue;
        float cap = float(kMaxRaster) / float(std::max(1, std::max(e.width, e.height)));
        float want = std::min(e.need, cap);
        // Some slack both ways, so a picture that grows or shrinks a little (an animation)
        // is not rasterised every frame; shrinking waits for the window to get smaller.
        // One colour all over looks the same at any size: it never needs a larger raster.
        bool grow = (!e.texture && !e.rasterFailed) || (want > e.scale * 1.25f && !e.flat);  // never drawn yet, or much larger now
        bool shrink = e.shrinkSerial != shrinkSerial && want * 2 < e.scale;
        e.shrinkSerial = shrinkSerial;
        if (grow || shrink) jobs.push_back({&e, want, nullptr, false, {}, false, {}});
    }
    if (jobs.empty()) return;
    // A new screen brings many pictures at once: rasterise them side by side (the SVG
    // loader keeps no shared state), then hand the pixels to the renderer here. A raster
    // kept from an earlier run is read instead, and a new one is kept for the next run.
    auto cachedAt = [this](Job& j, float scale) -> SDL_Surface* {
        Entry& e = *j.e;
        int w = std::max(1, int(std::lround(float(e.width) * scale)));
        int h = std::max(1, int(std::lround(float(e.height) * scale)));
        SDL_Surface* s = cache_.Find(e.contentHash, w, h);
        j.fromCache = s != nullptr;
        return s;
    };
    auto rasterAt = [this, &cachedAt](Job& j, float scale, bool keep) -> SDL_Surface* {
        if (SDL_Surface* s = cachedAt(j, scale)) return s;
        Entry& e = *j.e;
        int w = std::max(1, int(std::lround(float(e.width) * scale)));
        int h = std::max(1, int(std::lround(float(e.height) * scale)));
        const ImageApi* img = Images();  // loaded by the first worker that misses
        if (!img) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), int(e.bytes.size()));
        SDL_Surface* s = rw ? img->LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (s && keep) cache_.Store(e.contentHash, w, h, s);
        if (s && !keep) ++probes;
        return s;
    };
    auto raster = [&](Job& j) {
        Entry& e = *j.e;
        // A picture shown far larger than a screen's worth of detail is first tried small: one
        // of a single colour (the round's fade) looks the same at any size, and a full raster
        // of it took longer than a frame. Any other goes on to its full size.
        const float longSide = float(std::max(e.width, e.height));
        const bool large = !e.texture && longSide * j.want > float(kProbeAbove);
        // One kept from an earlier run at its full size needs no probe: rasterising the probe of
        // a large background took longer than reading the whole raster (and loaded the SVG
        // library on a start that had nothing else to rasterise).
        if (large) j.surface = cachedAt(j, j.want);
        if (large && !j.surface) {
            const float small = float(kProbeSide) / longSide;
            if (SDL_Surface* s = rasterAt(j, small, false)) {
                if (FindFlat(s, j.flatColour)) {
                    if (!j.fromCache) cache_.Store(e.contentHash, s->w, s->h, s);
                    j.surface = s;
                    j.want = small;
                    j.flat = true;
                    j.opaque = FindOpaque(s);
                    return;
                }
                RasterCache::Release(s);
            }
        }
        if (!j.surface) j.surface = rasterAt(j, j.want, true);
        if (j.surface) {  // here, on the worker
            j.opaque = FindOpaque(j.surface);
            j.flat = FindFlat(j.surface, j.flatColour);
        }
    };
#ifdef __EMSCRIPTEN__
    // The same small try for a picture rasterised in bands (the browser keeps no rasters from
    // earlier runs); true when it settled it.
    auto probeFlat = [&](Job& j) {
        Entry& e = *j.e;
        const float longSide = float(std::max(e.width, e.height));
        if (e.texture || longSide * j.want <= float(kProbeAbove)) return false;
        const float small = float(kProbeSide) / longSide;
        SDL_Surface* s = rasterAt(j, small, false);
        if (!s) return false;
        if (!FindFlat(s, j.flatColour)) {
            RasterCache::Release(s);
            return false;
        }
        if (!j.fromCache) cache_.Store(e.contentHash, s->w, s->h, s);
        j.surface = s;
        j.want = small;
        j.flat = true;
        j.opaque = FindOpaque(s);
        return true;
    };
#endif
    auto upload = [this](Job& j) {
        ReportMissingImages();
        Entry& e = *j.e;
        SDL_Texture* t = j.surface ? Upload(j.surface) : nullptr;
        if (!t) {
            Log::Warning("Could not rasterise " + e.path + " at " + std::to_string(int(float(e.width) * j.want)) + " px");
            e.scale = j.want;  // keep the old raster rather than retrying every frame
            e.rasterFailed = true;
        } else {
            e.rasterFailed = false;
            if (e.texture) SDL_DestroyTexture(e.texture);
            e.texture = t;
            e.rasterWidth = j.surface->w;
            e.rasterHeight = j.surface->h;
            e.opaque = j.opaque;
            e.flat = j.flat;
            e.flatColour = j.flatColour;
            e.scale = j.want;
            ++(j.fromCache ? cacheHits : rasters);
        }
        if (j.surface) RasterCache::Release(j.surface);
    };
    // Read or rasterised on the shared workers and this thread (at once in the browser build,
    // which has none), and handed to the renderer here as each comes in: the largest first,
    // so that the longest read starts first and the uploads of the rest overlap it.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return float(a.e->width) * float(a.e->height) * a.want * a.want > float(b.e->width) * float(b.e->height) * b.want * b.want;
    });
    if (budgetMs_ <= 0) {
        Workers::Compute().ForEachThen(jobs.size(), [&](size_t i) { raster(jobs[i]); }, [&](size_t i) { upload(jobs[i]); });
        return;
    }
    // One at a time, on this thread, while the frame's time lasts. A picture left for later
    // keeps its old raster, if it has one, and is asked for again by the next frame that
    // shows it.
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    auto leave = [&](size_t i) {
        // Left for later: a shrink is looked at again next frame (the serial only grows).
        for (size_t k = i; k < jobs.size(); ++k) jobs[k].e->shrinkSerial = shrinkSerial - 1;
        pending_ = jobs.size() - i;
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (i > 0 && spent() >= budgetMs_) return leave(i);
#ifdef __EMSCRIPTEN__
        // A large picture goes a band of rows at a time, over as many frames as it takes.
        Job& j = jobs[i];
        const int w = std::max(1, int(std::lround(float(j.e->width) * j.want)));
        const int h = std::max(1, int(std::lround(float(j.e->height) * j.want)));
        if (int64_t(w) * h >= kBandAbove) {
            const size_t of = size_t(j.e - entries_.data());
            const bool going = bands_ && bandsOf_ == of && bandsSize_.width == w && bandsSize_.height == h;
            if (!going) {
                bands_.reset();
                if (probeFlat(j)) {
                    upload(j);
                    continue;
                }
                bands_ = web::SvgBands::Start(j.e->bytes, w, h);
                bandsOf_ = of;
                bandsSize_ = {w, h};
            }
            bool done = !bands_;  // unreadable: upload says so
            const int rows = bands_ ? std::max(4, 32768 / std::max(1, bands_->width())) : 0;
            while (!done && !(done = bands_->Next(rows)))
                if (spent() >= budgetMs_) break;
            if (!done) return leave(i);
            j.surface = bands_ ? bands_->Take() : nullptr;
            bands_.reset();
            if (j.surface) {
                j.opaque = FindOpaque(j.surface);
                j.flat = FindFlat(j.surface, j.flatColour);
            }
            upload(j);
            continue;
        }
#endif
        raster(jobs[i]);
        upload(jobs[i]);
    }
}

}  // namespace platform::sdl
