#pragma once
// The tiled, autoscaled background picture.
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Resources.h"

namespace pairs {

// Draws a large background picture behind all other GUI, cut into a grid of textures, scaled to
// cover the screen with its proportions kept and centred (the overflow is cut off equally on
// both sides). Converts rectangles of the picture's own pixels into screen pixels, so that GUI
// can sit on features of the picture.
class TiledAutoscaledBg : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TiledAutoscaledBg";
    static void Describe(platform::TypeBuilder<TiledAutoscaledBg>& t);

    float baseBgWidth = 4096;
    float baseBgHeight = 3072;
    int tilesColumns = 2;
    int tilesRows = 1;
    platform::Array<std::shared_ptr<platform::Texture>> texBgTiles;

    void DetermineBgSize();
    // Swaps the two sizes where a wide picture is shown on iOS that reports a portrait screen.
    void ApplyWorkaroundForIOSScreenRotationBug(float& screenWidth, float& screenHeight);
    void InitBgTiles();
    platform::Rect GetRectFromBaseRect(const platform::Rect& rectBase);

    const platform::Array<platform::Rect>& tileRectsForTests() const { return rectBgTiles; }
    platform::Rect bgRectForTests() const { return {bgLeft, bgTop, bgWidth, bgHeight}; }

protected:
    void OnAwake() override;
    void OnGUI() override;

private:
    int numTiles = 0;
    platform::Array<platform::Rect> rectBgTiles;
    float bgWidth = 0, bgHeight = 0;
    float bgLeft = 0, bgTop = 0;
    bool wasBgSizeDetermined = false;
    platform::Vector2 laidOutFor;  // the screen size of the layout
};

}  // namespace pairs
