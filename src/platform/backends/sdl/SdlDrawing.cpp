// The SDL backend's drawing: a frame's draw list on the renderer, the present, and screenshots.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/FlatShapes.h"
#include "platform/backends/sdl/RasterClipping.h"
#include "platform/backends/sdl/ScreenPng.h"
#include "platform/backends/sdl/SdlText.h"
#include "platform/backends/sdl/SdlTextures.h"
#include "platform/backends/sdl/SdlWorkers.h"

namespace platform {
namespace {
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float Distance(Vector2 a, Vector2 b) { return (b - a).Magnitude(); }

int TextureIdOf(const Texture* t) { return t ? t->backendId : -1; }
}  // namespace

// ---- drawing ----------------------------------------------------------------------

TextureInfo SdlBackend::LoadTexture(const std::string& path) { return textures_->Load(path); }

Resolution SdlBackend::TextureRasterSize(int id) const { return textures_->RasterSize(id); }

// Most quads are upright rectangles with an upright (or mirrored) piece of their image:
// those go through the renderer's copy, which the software renderer does far faster than
// general triangles. Anything turned or skewed falls back to geometry.
bool SdlBackend::DrawAxisAligned(const DrawCommand& c, SDL_Texture* tex, const SDL_Color& col, Resolution opaque, int screenW,
                                 int screenH) {
    const auto& p = c.corners;
    const auto& uv = c.uv;
    if (p[0].y != p[1].y || p[3].y != p[2].y || p[0].x != p[3].x || p[1].x != p[2].x) return false;
    if (uv[0].y != uv[1].y || uv[3].y != uv[2].y || uv[0].x != uv[3].x || uv[1].x != uv[2].x) return false;
    if (p[1].x <= p[0].x || p[3].y <= p[0].y) return false;
    SDL_FRect dst{p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y};
    if (!tex) {
        // Only what is on the screen: a fill far larger than it costs what it covers.
        const float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
        const float x1 = std::min(dst.x + dst.w, float(screenW)), y1 = std::min(dst.y + dst.h, float(screenH));
        if (!(x1 > x0 && y1 > y0)) return true;
        const SDL_FRect on{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer_, &on);
        return true;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    float u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[3].y;
    int flip = SDL_FLIP_NONE;
    if (u1 < u0) {
        std::swap(u0, u1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v1 < v0) {
        std::swap(v0, v1);
        flip |= SDL_FLIP_VERTICAL;
    }
    if (u0 < -1e-4f || v0 < -1e-4f || u1 > 1.0001f || v1 > 1.0001f) return false;  // repeats: not a copy
    sdl::StretchedCopy copy{int(std::lround(u0 * float(tw))),
                            int(std::lround(v0 * float(th))),
                            std::max(1, int(std::lround((u1 - u0) * float(tw)))),
                            std::max(1, int(std::lround((v1 - v0) * float(th)))),
                            dst.x, dst.y, dst.w, dst.h,
                            (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0};
    // The software renderer scales a blended copy through a surface as large as its screen
    // rectangle: the round's fade, some 14000 px wide, took 0.8 GB and seconds a frame.
    if (!sdl::ClipStretchedCopy(copy, screenW, screenH)) return true;  // wholly off screen
    // What is left overhangs the screen by less than a texel. A few texels spread over far
    // more than the screen would still make that surface huge: geometry is cut exactly.
    constexpr float kMaxOverhang = 64;
    if (copy.dx < -kMaxOverhang || copy.dy < -kMaxOverhang || copy.dx + copy.dw > float(screenW) + kMaxOverhang ||
        copy.dy + copy.dh > float(screenH) + kMaxOverhang)
        return false;
    SDL_Rect src{copy.sx, copy.sy, copy.sw, copy.sh};
    dst = {copy.dx, copy.dy, copy.dw, copy.dh};
    if (flip == SDL_FLIP_NONE && sdl::ShowsOnlyOpaque(src, dst, opaque, {tw, th}, screenW, screenH)) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        ++stats_.opaqueCopies;
    }
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    // Drawing only part of the screen: SDL cuts a stretched copy at the clip on whole texels of
    // the picture, so the pixels along the cut would be sampled a little off those of the whole
    // frame. The renderer stretches such a copy whole and then blends it unstretched (as it
    // does by itself with one that crosses the screen's edge): done here in those two steps,
    // the stretch kept, the cut is exact.
    if (!drawBox_.Empty() && flip == SDL_FLIP_NONE) {
        const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};  // as the renderer places it
        const bool stretched = at.w != src.w || at.h != src.h;
        if (stretched && at.w > 0 && at.h > 0 && !drawBox_.Holds({at.x, at.y, at.x + at.w, at.y + at.h})) {
            if (SDL_Texture* whole = Stretched(tex, src, at.w, at.h)) {
                SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(tex, &mode);
                SDL_SetTextureBlendMode(whole, mode);
                SDL_SetTextureColorMod(whole, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(whole, col.a);
                SDL_RenderCopy(renderer_, whole, nullptr, &at);
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
                return true;
            }
        }
    }
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// SDL's software renderer draws a turned picture pixel by pixel through its slowest path,
// some 250 instructions a pixel: the celebration's turning sun at full HD, 750 px across, took
// most of its frame. A picture made only of flat shapes is drawn as those shapes instead, one
// colour each, which it fills about eight times quicker; their edges are not smoothed, which
// small pictures would show, so only large ones go this way.
bool SdlBackend::DrawShapes(const DrawCommand& c, int id, const SDL_Color& col, int screenW, int screenH) {
    if (!drawShapes_) return false;
    const auto& p = c.corners;
    const float area = std::fabs((p[1].x - p[0].x) * (p[3].y - p[0].y) - (p[1].y - p[0].y) * (p[3].x - p[0].x));
    constexpr float kLargeArea = 200 * 200;
    if (area < kLargeArea) return false;
    const std::vector<sdl::FlatShape>* shapes = textures_->Shapes(id);  // read the first time
    if (!shapes) return false;
    float corners[4][2], uv[4][2];
    for (int k = 0; k < 4; ++k) {
        corners[k][0] = p[size_t(k)].x, corners[k][1] = p[size_t(k)].y;
        uv[k][0] = c.uv[size_t(k)].x, uv[k][1] = c.uv[size_t(k)].y;
    }
    const uint8_t tint[4] = {col.r, col.g, col.b, col.a};
    std::vector<sdl::ColouredVertex>& tris = shapeTriangles_;
    tris.clear();
    if (!sdl::AppendShapeTriangles(*shapes, corners, uv, tint, tris)) return false;
    std::vector<sdl::GeometryVertex>& pieces = geometryPieces_;
    std::vector<SDL_Vertex>& vertices = geometryVertices_;
    vertices.clear();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        sdl::GeometryVertex tri[3];
        for (int k = 0; k < 3; ++k) tri[k] = {tris[t + size_t(k)].x, tris[t + size_t(k)].y, 0, 0};
        pieces.clear();
        sdl::AppendDrawableTriangles(tri, 0, 0, screenW, screenH, pieces);
        const SDL_Color shade{tris[t].r, tris[t].g, tris[t].b, tris[t].a};
        for (const auto& v : pieces) vertices.push_back({{v.x, v.y}, shade, {0, 0}});
    }
    ++stats_.shapesDrawn;
    if (vertices.empty()) return true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
    return true;
}

void SdlBackend::Draw(const DrawList& frame, const std::vector<int>& ids) {
    FramebufferWarmed();
    PrepareTextures(frame, ids);
    // The first screen is not drawn by halves: nothing until its pictures are all in.
    if (!firstScreenComplete_ && textures_->pendingRasters() > 0) return;
    const Color& cc = frame.clearColor;
    SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), ToByte(cc.a));
    SDL_RenderClear(renderer_);
    // Whole frames start afresh: what partial ones kept may be of pictures since replaced.
    DropStretched(true);
    DrawCommands(frame, ids);
}

sdl::PixelBox SdlBackend::Place(const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Text) return text_->Box(c.rect, c.text, c.style);
    return sdl::QuadBox(c);
}

bool SdlBackend::DrawPart(const DrawList& frame, const std::vector<int>& ids, const std::vector<sdl::PixelBox>& boxes) {
    FramebufferWarmed();
    if (PrepareTextures(frame, ids)) return false;
    ++partSerial_;
    const Color& cc = frame.clearColor;
    for (const auto& box : boxes) {
        const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        // The clear ignores the clip: the box is filled unblended instead, the same pixels.
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), ToByte(cc.a));
        SDL_RenderFillRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        drawBox_ = box;
        DrawCommands(frame, ids);
        drawBox_ = {};
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    DropStretched(false);
    return true;
}

SDL_Texture* SdlBackend::Stretched(SDL_Texture* tex, const SDL_Rect& src, int w, int h) {
    for (auto& s : stretched_)
        if (s.from == tex && s.sx == src.x && s.sy == src.y && s.sw == src.w && s.sh == src.h && s.w == w && s.h == h) {
            s.usedAt = partSerial_;
            return s.texture;
        }
    // In the picture's own format, as the renderer's stretch is: blending from another channel
    // order goes through another blitter, which rounds differently.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    SDL_Texture* out = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!out) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    // Setting a target keeps the screen's clip aside and gives it back after.
    SDL_SetRenderTarget(renderer_, out);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const bool ok = SDL_RenderCopy(renderer_, tex, &src, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    if (!ok) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    stretched_.push_back({tex, src.x, src.y, src.w, src.h, w, h, out, partSerial_});
    return out;
}

void SdlBackend::DropStretched(bool all) {
    // Kept over a few seconds of idle frames (the pony's breath comes every few seconds).
    constexpr uint64_t kKeepFrames = 120;
    std::erase_if(stretched_, [&](const StretchedCopy& s) {
        if (!all && s.usedAt + kKeepFrames >= partSerial_) return false;
        SDL_DestroyTexture(s.texture);
        return true;
    });
}

bool SdlBackend::PrepareTextures(const DrawList& frame, const std::vector<int>& ids) {
    // SVGs are rasterised for the largest size any quad of this frame shows them at.
    textures_->BeginFrame();
    for (size_t i = 0; i < frame.commands.size(); ++i) {
        const auto& c = frame.commands[i];
        if (c.kind != DrawCommand::Kind::Quad || ids[i] < 0) continue;
        float uSpan = Distance(c.uv[0], c.uv[1]), vSpan = Distance(c.uv[0], c.uv[3]);
        float w = Distance(c.corners[0], c.corners[1]), h = Distance(c.corners[0], c.corners[3]);
        // Pixels the whole image would cover at this quad's scale.
        float needW = uSpan > 1e-6f ? w / uSpan : 0, needH = vSpan > 1e-6f ? h / vSpan : 0;
        textures_->Need(ids[i], needW, needH);
    }
    textures_->RasteriseNeeded(shrinkSerial_);
    stats_.svgRasters = textures_->rasters;
    stats_.rasterCacheHits = textures_->cacheHits;
    stats_.svgProbes = textures_->probes.load();
    const uint64_t made = textures_->rasters + textures_->cacheHits;
    const bool changed = made != rastersSeen_;
    rastersSeen_ = made;
    return changed;
}

void SdlBackend::DrawCommands(const DrawList& frame, const std::vector<int>& ids) {

    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    int screenW = 0, screenH = 0;
    SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
    std::vector<sdl::GeometryVertex>& pieces = geometryPieces_;
    std::vector<SDL_Vertex>& vertices = geometryVertices_;
    for (size_t i = 0; i < frame.commands.size(); ++i) {
        const auto& c = frame.commands[i];
        if (!drawBox_.Empty() && !drawBox_.Overlaps(Place(c))) continue;  // wholly outside the part drawn
        if (c.kind == DrawCommand::Kind::Text) {
            text_->Draw(c.rect, c.text, c.style);
            continue;
        }
        SDL_Texture* tex = nullptr;
        if (c.texture) {
            tex = textures_->Get(ids[i]);
            if (!tex) continue;  // a picture that failed to load: draw nothing rather than a box
        }
        SDL_Color col{ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b), ToByte(c.color.a)};
        // A picture of one colour (the round's fade) is a filled shape: no scaling at all.
        if (SDL_Color flat; tex && textures_->FlatColour(ids[i], flat)) {
            auto mod = [](Uint8 a, Uint8 b) { return Uint8((int(a) * int(b) + 127) / 255); };
            col = {mod(col.r, flat.r), mod(col.g, flat.g), mod(col.b, flat.b), mod(col.a, flat.a)};
            tex = nullptr;
            ++stats_.flatFills;
        }
        if (col.a == 0) continue;
        // An opaque picture drawn as it is comes out the same copied as blended, and the
        // software renderer copies far quicker than it blends. Anything tinted or faded stays
        // blended; so does a picture with a see-through rim, unless the rim is off screen.
        Resolution opaque;
        if (tex) {
            const bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
            if (plain) opaque = textures_->OpaqueArea(ids[i]);
            const Resolution size = textures_->RasterSize(ids[i]);
            const bool copy = opaque.width > 0 && opaque.width == size.width && opaque.height == size.height;
            SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            stats_.opaqueCopies += copy;
            if (copy) opaque = {};  // nothing more to decide
        }
        if (DrawAxisAligned(c, tex, col, opaque, screenW, screenH)) continue;
        if (tex && DrawShapes(c, ids[i], col, screenW, screenH)) continue;
        // Large turned quads are cut into pieces the software renderer can draw (it crashed
        // on the confetti's star burst at full HD); the others go as the two triangles they are.
        int tw = 0, th = 0;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        pieces.clear();
        for (int t = 0; t < 2; ++t) {
            sdl::GeometryVertex tri[3];
            for (int k = 0; k < 3; ++k) {
                int corner = kIndices[t * 3 + k];
                tri[k] = {c.corners[corner].x, c.corners[corner].y, c.uv[corner].x, c.uv[corner].y};
            }
            sdl::AppendDrawableTriangles(tri, tw, th, screenW, screenH, pieces);
        }
        if (pieces.empty()) continue;
        vertices.resize(pieces.size());
        for (size_t k = 0; k < pieces.size(); ++k) {
            vertices[k].position = {pieces[k].x, pieces[k].y};
            vertices[k].color = col;
            vertices[k].tex_coord = {pieces[k].u, pieces[k].v};
        }
        if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // colour alone blends by this
        SDL_RenderGeometry(renderer_, tex, vertices.data(), int(vertices.size()), nullptr, 0);
    }
    stats_.textRunsRendered = text_->runsRendered;
}

void SdlBackend::Present(const DrawList& frame) {
    // The sound library loads while the player looks at the first frame, from the second on
    // (drawn or not): the first frame's threads need not wait on the loader's lock, and a run
    // that ends with its first frame (a screenshot) does not wait for a library it never uses.
#ifndef __EMSCRIPTEN__
    if (++presents_ == 2) mixer_->StartOpening();
#endif
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != lastOutput_.width || h != lastOutput_.height) {
        if (w < lastOutput_.width || h < lastOutput_.height) ++shrinkSerial_;
        lastOutput_ = {w, h};
        needRedraw_ = true;
    }
    uint64_t hash = frame.Hash();
    if (havePresented_ && hash == lastHash_ && !needRedraw_) {
        ++stats_.framesSkipped;  // the screen already shows it
        return;
    }
    // Only the part that changed, when that is small; the window keeps the rest.
    std::vector<sdl::PixelBox> boxes;
    bool inPart = drawParts_ && havePresented_ && !needRedraw_ && !captureAsked_;
    if (inPart) {
        boxes = sdl::ChangedArea(last_, frame, w, h, [this](const DrawCommand& c) { return Place(c); });
        int64_t area = 0;
        for (const auto& box : boxes) area += box.Area();
        inPart = area * 5 <= int64_t(w) * int64_t(h) * 2;  // at most two fifths of the screen
    }
    last_ = frame;
    lastTextureIds_.resize(frame.commands.size());
    for (size_t i = 0; i < frame.commands.size(); ++i) lastTextureIds_[i] = TextureIdOf(frame.commands[i].texture);
    if (inPart && DrawPart(last_, lastTextureIds_, boxes)) {
        SDL_RenderFlush(renderer_);
        std::vector<SDL_Rect> rects;
        for (const auto& box : boxes) rects.push_back({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        lastHash_ = hash;
        drewThisFrame_ = true;
        ++drawSerial_;
        ++stats_.framesDrawn;
        ++stats_.framesDrawnInPart;
        for (const auto& box : boxes) stats_.pixelsDrawnInPart += uint64_t(box.Area());
        return;
    }
    Draw(last_, lastTextureIds_);
    ++drawSerial_;
    if (textures_->pendingRasters() > 0) {
        needRedraw_ = true;  // drawn again, with more of its pictures, next frame
        if (!firstScreenComplete_) {
            firstScreenAsked_ = true;
            return;  // nothing was drawn: nothing to show
        }
    } else if (!firstScreenComplete_) {
        firstScreenComplete_ = true;
        textures_->SetRasterBudget(0);  // a later screen shows all its pictures at once, as before
    }
    if (captureAsked_) {
        captureAsked_ = false;
        capturedPng_.reset();  // it reads the pixels about to be replaced
        if (capturePrepared_.valid()) capturePrepared_.get();
        int w = 0, h = 0;
        if (ReadScreen(captured_, w, h)) {
            capturedSerial_ = drawSerial_;
            // Compressed from now on, on the shared workers.
            capturedPng_ = std::make_unique<sdl::ScreenPngEncoding>(captured_.data(), w, h, w * 4);
        } else {
            Log::Warning(std::string("The frame could not be kept for a screenshot: ") + SDL_GetError());
        }
    }
    SDL_RenderPresent(renderer_);
    lastHash_ = hash;
    havePresented_ = true;
    needRedraw_ = textures_->pendingRasters() > 0;
    drewThisFrame_ = true;
    ++stats_.framesDrawn;
}

void SdlBackend::CaptureNextPresent() {
    captureAsked_ = true;
    // A fresh buffer's first touch (some 600 page faults at 960x640, about 2 ms) would come
    // just before the present: a worker does it while the frame is made.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const size_t pixels = size_t(std::max(w, 0)) * size_t(std::max(h, 0));
    if (capturePrepared_.valid() || captured_.size() >= pixels) return;
    capturedPng_.reset();  // it reads captured_, which is about to move
    capturedSerial_ = 0;
    capturePrepared_ = sdl::Workers::Compute().Async([this, pixels] { captured_.resize(pixels); });
}

bool SdlBackend::ReadScreen(std::vector<uint32_t>& out, int& width, int& height) {
    FramebufferWarmed();
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) {
        SDL_SetError("the screen has no pixels");
        return false;
    }
    // In the screen's own format the read is a plain copy; both of these keep the colours
    // where the PNG writer looks for them.
    Uint32 format = SDL_GetWindowPixelFormat(window_);
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) format = SDL_PIXELFORMAT_ARGB8888;
    out.resize(size_t(width) * size_t(height));
    return SDL_RenderReadPixels(renderer_, nullptr, format, out.data(), width * 4) == 0;
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
    FramebufferWarmed();
    bool read = true, ok = false;
    if (capturedPng_ && capturedSerial_ == drawSerial_) {
        ok = capturedPng_->Write(pngPath);
    } else {
        // No capture of what is on screen, and what was presented is gone from the back
        // buffer on most renderers: draw it again.
        Draw(last_, lastTextureIds_);
        ++stats_.screenshotsRedrawn;
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        read = ReadScreen(pixels, w, h);
        // The screen is opaque, whatever alpha the clear colour had: the file has no alpha.
        ok = read && sdl::WriteScreenPng(pngPath, pixels.data(), w, h, w * 4);
    }
    if (!ok) Log::Error("Screenshot " + pngPath + " failed: " + (read ? std::string("it could not be written") : SDL_GetError()));
    return ok;
}

bool SdlBackend::SaveScreenshotAt(const std::string& pngPath, int superSize) {
    if (superSize <= 1) return SaveScreenshot(pngPath);
    FramebufferWarmed();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int64_t W = int64_t(w) * superSize, H = int64_t(h) * superSize;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // A quarter of a gigabyte of pixels at most, and what the renderer can hold as one picture.
    const int64_t maxSide = info.max_texture_width > 0 ? std::min(info.max_texture_width, info.max_texture_height) : 16384;
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE) || w <= 0 || h <= 0 || W > maxSide || H > maxSide ||
        W * H > (int64_t(1) << 26)) {
        Log::Error("Screenshot " + pngPath + " failed: " + std::to_string(superSize) + " times " + std::to_string(w) +
                   "x" + std::to_string(h) + " is more than this renderer draws off the screen");
        return false;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(W), int(H));
    if (!target) {
        Log::Error("Screenshot " + pngPath + " failed: " + SDL_GetError());
        return false;
    }
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    std::vector<uint32_t> pixels;
    if (ok) {
        // The draw clips to the output size, which is the target's while it is set.
        Draw(Magnified(last_, superSize), lastTextureIds_);
        pixels.resize(size_t(W) * size_t(H));
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), int(W) * 4) == 0;
    }
    const std::string sdlError = ok ? "" : SDL_GetError();
    SDL_SetRenderTarget(renderer_, before);
    SDL_DestroyTexture(target);
    // The pictures were rasterised for the large picture: the screen's next frame may draw them
    // at its own size again, as after the window shrank.
    ++shrinkSerial_;
    ++stats_.screenshotsRedrawn;
    if (ok) ok = sdl::WriteScreenPng(pngPath, pixels.data(), int(W), int(H), int(W) * 4);
    if (!ok)
        Log::Error("Screenshot " + pngPath + " failed: " + (sdlError.empty() ? std::string("it could not be written") : sdlError));
    return ok;
}

}  // namespace platform
