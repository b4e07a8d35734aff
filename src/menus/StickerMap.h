#pragma once
// The sticker book's map screen and its camera.
#include <memory>
#include <string>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "input/DraggableCamera.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "utils/MovementPath.h"

namespace pairs {

class HexTileModelSelector;

// The sticker book: the castle map with its garden on the hex field, the paths and the ponds,
// every sticker of the book at its place, and the pony walking from the castle gate to the
// newest one. Dragged with the finger; the close button goes back to the start screen, and a
// grown-up can empty the book with the button at the other corner.
class StickerMap : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "StickerMap";
    static void Describe(platform::TypeBuilder<StickerMap>& t);
    // Where the pony stops, in tile widths to the side of the newest sticker.
    static constexpr float kPonyBesideSticker = 0.6f;

    float tileWidth = 1;
    float ponyStepSeconds = 0.45f;
    platform::Ref<platform::GameObject> grassTile;
    platform::Ref<HexTileModelSelector> waterTiles;
    platform::Ref<HexTileModelSelector> pathTiles;
    platform::Ref<SpriteMovementPath> pony;
    std::shared_ptr<platform::Texture> texCastle;
    std::shared_ptr<platform::Texture> texStickerBack;
    std::shared_ptr<platform::Texture> texReset;

    platform::Vector3 TileCenter(int index) const;
    // The stickers' objects, in the book's order (null for a picture this build lacks).
    const std::vector<platform::Ref<platform::GameObject>>& StickerObjects() const { return stickerObjects; }
    // The tiles the pony walks, from the castle gate to the newest sticker.
    const std::vector<int>& PonyRoute() const { return route; }
    bool PonyArrived() const { return ponyAt + 1 >= int(route.size()) && ponyClock == 0; }
    platform::Rect BackButtonRect() const;
    // At the top right: empties the book, behind the grown-ups' gate.
    platform::Rect ResetButtonRect() const;
    // The page whose celebration this opening played (a page is celebrated once), or "".
    const std::string& CelebratedPage() const { return celebratedPage; }
    // A page's box in the strip along the top: its theme's picture and how full it is.
    platform::Rect PageRect(int page) const;
    // Tile route over the map's field: paths first, grass where it must, never water or castle.
    static std::vector<int> FindRoute(int from, int to);

protected:
    void OnAwake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    // Under the grown-ups' gate the map's buttons and page strip go.
    void OnGUIBehindModal() override {}

private:
    void PlaceTiles();
    void PlaceCastle();
    void PlaceStickers();
    void RecordPonyWalk();
    void Leave();

    std::vector<platform::Ref<platform::GameObject>> stickerObjects;
    std::vector<int> route;
    int ponyAt = 0;
    float ponyClock = 0;
    std::shared_ptr<platform::AsyncOperation> loading;
    std::string celebratedPage;
    std::vector<std::shared_ptr<platform::Texture>> pageTextures;
};

// Pans over the map within its bounds, starting at the newest sticker.
class StickerMapCamera : public DraggableXYCamera {
public:
    static constexpr std::string_view kTypeName = "StickerMapCamera";
    static void Describe(platform::TypeBuilder<StickerMapCamera>& t);

    platform::Ref<StickerMap> map;

protected:
    void Start() override;
};

}  // namespace pairs
