// The tiled background scaled to cover the screen, and conversions into its picture's pixels.
#include "gui/TiledAutoscaledBg.h"

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::Rect;

// Lays a grid of textures over the whole screen as one picture and converts rectangles of that
// picture into screen pixels. DetermineBgSize computes the picture's place on the screen and
// InitBgTiles cuts it into tiles, so they must run in that order, in OnAwake and again in OnGUI
// when the screen size changes. GetRectFromBaseRect uses the same place, so its results follow a
// new screen size only after that fresh layout.
void TiledAutoscaledBg::Describe(platform::TypeBuilder<TiledAutoscaledBg>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("baseBgWidth", &TiledAutoscaledBg::baseBgWidth);
    t.Field("baseBgHeight", &TiledAutoscaledBg::baseBgHeight);
    t.Field("tilesColumns", &TiledAutoscaledBg::tilesColumns);
    t.Field("tilesRows", &TiledAutoscaledBg::tilesRows);
    t.Field("texBgTiles", &TiledAutoscaledBg::texBgTiles);
    t.PrivateField("numTiles", &TiledAutoscaledBg::numTiles);
    t.PrivateField("rectBgTiles", &TiledAutoscaledBg::rectBgTiles);
    t.PrivateField("bgWidth", &TiledAutoscaledBg::bgWidth);
    t.PrivateField("bgHeight", &TiledAutoscaledBg::bgHeight);
    t.PrivateField("bgLeft", &TiledAutoscaledBg::bgLeft);
    t.PrivateField("bgTop", &TiledAutoscaledBg::bgTop);
    t.PrivateField("wasBgSizeDetermined", &TiledAutoscaledBg::wasBgSizeDetermined);
}
PLATFORM_REGISTER_COMPONENT(TiledAutoscaledBg);

void TiledAutoscaledBg::OnAwake() {
    numTiles = tilesColumns * tilesRows;
    // Too few textures is reported but not fatal: OnGUI draws only as many tiles as have both a
    // rectangle and a texture.
    if (texBgTiles.Length() < numTiles)
        platform::Log::Error("texBgTiles must have at least " + std::to_string(numTiles) + " tiles!");
    CheckedBehaviour::OnAwake();
    DetermineBgSize();
    InitBgTiles();
}

void TiledAutoscaledBg::ApplyWorkaroundForIOSScreenRotationBug(float& screenWidth, float& screenHeight) {
    if (baseBgWidth > baseBgHeight && engine().backend().Platform() == platform::RuntimePlatform::IPhonePlayer &&
        screenWidth < screenHeight) {
        platform::Log::Info(
            "TiledAutoscaledBg: applying a workaround for an engine bug on iOS: the screen orientation was falsely "
            "reported as portrait, so width and height are swapped");
        std::swap(screenWidth, screenHeight);
    }
}

void TiledAutoscaledBg::DetermineBgSize() {
    platform::Vector2 screen = engine().screenSize();
    // Keeps the size as the engine reports it, before any swap, because OnGUI compares it with
    // that same report. A swapped size would never match and would force a new layout on every
    // pass.
    laidOutFor = screen;
    float w = screen.x, h = screen.y;
    ApplyWorkaroundForIOSScreenRotationBug(w, h);
    bgWidth = w;
    // Fits the width first and switches to the height if that leaves a gap. With a 4096 x 3072
    // picture, a 1920 x 1080 screen gives 1920 x 1440 and a top of -180; a 1024 x 1536 screen
    // gives a height of 768, too low, so it becomes 2048 x 1536 with a left of -512.
    bgHeight = baseBgHeight * w / baseBgWidth;
    if (bgHeight < h) {
        bgWidth = baseBgWidth * h / baseBgHeight;
        bgHeight = h;
    }
    bgLeft = w * 0.5f - bgWidth * 0.5f;
    bgTop = h * 0.5f - bgHeight * 0.5f;
    wasBgSizeDetermined = true;
}

void TiledAutoscaledBg::InitBgTiles() {
    // Two negative counts have a positive product, so the check below tests each count; the
    // rectangles then stay empty.
    int n = std::max(0, tilesColumns * tilesRows);
    std::vector<Rect> rects(static_cast<size_t>(n));
    if (tilesColumns > 0 && tilesRows > 0) {
        float tw = bgWidth / float(tilesColumns), th = bgHeight / float(tilesRows);
        // Row by row from the top left, so `texBgTiles` must be in that order: in a 2 x 2 grid,
        // texture 2 is the lower left.
        for (int i = 0; i < tilesRows; ++i)
            for (int j = 0; j < tilesColumns; ++j)
                rects[size_t(i * tilesColumns + j)] = {bgLeft + tw * float(j), bgTop + th * float(i), tw, th};
    }
    rectBgTiles.Assign(std::move(rects));
}

Rect TiledAutoscaledBg::GetRectFromBaseRect(const Rect& rectBase) {
    // Serves a caller that asks before OnAwake has run.
    if (!wasBgSizeDetermined) DetermineBgSize();
    // The offset applies to the position only. At 1920 x 1080 with the default picture size, the
    // point (2048, 1536) lands on (960, 540), the middle of the screen.
    return {bgLeft + rectBase.x / baseBgWidth * bgWidth, bgTop + rectBase.y / baseBgHeight * bgHeight,
            rectBase.width / baseBgWidth * bgWidth, rectBase.height / baseBgHeight * bgHeight};
}

void TiledAutoscaledBg::OnGUI() {
    // A window that changed size gets a new layout, so that the picture still covers it.
    if (engine().screenSize() != laidOutFor) {
        DetermineBgSize();
        InitBgTiles();
    }
    platform::GUI::SetDepth(100);
    // The layout check comes before this return, so the rectangles are renewed on whichever event
    // comes first.
    if (platform::GUI::currentEvent().type != platform::EventType::Repaint) return;
    size_t n = std::min(rectBgTiles.size(), texBgTiles.size());
    for (size_t i = 0; i < n; ++i)
        if (texBgTiles[i]) platform::GUI::DrawTexture(rectBgTiles[i], texBgTiles[i].get());
}

}  // namespace pairs
