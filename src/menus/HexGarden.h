#pragma once
// A showcase of the hexagonal field.
#include <memory>
#include <string>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "input/DraggableCamera.h"
#include "platform/Array.h"
#include "platform/Rendering.h"
#include "utils/HexField.h"
#include "utils/MovementPath.h"

namespace pairs {

class HexTileModelSelector;

// A showcase of the hexagonal field: grass with a river and a path drawn from tile models that
// join up across tiles, a pony walking the path, and a tap that shows a tile's distance from
// the centre and lights its neighbours within two steps.
class HexGarden : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "HexGarden";
    static void Describe(platform::TypeBuilder<HexGarden>& t);

    enum Variant : uint8_t { GRASS = 0, WATER = 1, PATH = 2 };

    int32_t rows = 11;
    int32_t columns = 17;
    int32_t numPonds = 3;
    float tileWidth = 1;           // world units from corner to corner
    float ponyStepSeconds = 0.6f;  // from one path tile to the next
    platform::Ref<platform::GameObject> grassTile;
    platform::Ref<HexTileModelSelector> waterTiles;
    platform::Ref<HexTileModelSelector> pathTiles;
    platform::Ref<SpriteMovementPath> pony;

    // World centre of a tile.
    platform::Vector3 TileCenter(int index) const;
    // The tile whose hexagon holds a world point, or -1 outside the field.
    int TileAt(platform::Vector3 world) const;
    void OnTileTapped(int index);

    const HexField* Field() const { return field.get(); }
    int CenterTile() const { return (rows / 2) * columns + columns / 2; }
    int TappedTile() const { return tapped; }
    // The tiles lit by the last tap (the tapped one included).
    const std::vector<int>& LitTiles() const { return lit; }
    platform::GameObject* TileObject(int index) const { return tiles[size_t(index)].Get(); }
    const std::vector<int>& PathTiles() const { return pathOrder; }
    std::string TapLine() const;

protected:
    void OnAwake() override;
    void Update() override;
    void OnGUI() override;

private:
    void MakeField();
    void PlaceTiles();
    void RecordPonyWalk();
    std::vector<int> Walk(int from, int towardsColumnEnd, bool alongColumns);

    std::unique_ptr<HexField> field;
    std::vector<platform::Ref<platform::GameObject>> tiles;
    std::vector<int> pathOrder;
    std::vector<int> lit;
    int tapped = -1;
    int ponyAt = 0, ponyDir = 1;
    float ponyClock = 0;
};

// Pans over the garden within the field's bounds; a tap asks the garden which tile it hit.
class HexGardenCamera : public DraggableXYCamera {
public:
    static constexpr std::string_view kTypeName = "HexGardenCamera";
    static void Describe(platform::TypeBuilder<HexGardenCamera>& t);

    platform::Ref<HexGarden> garden;

protected:
    void Start() override;
    void OnTap(platform::Vector3 screenPos) override;
};

}  // namespace pairs
