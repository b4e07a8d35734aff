// The hex garden showcase: a field of tiles with a river and a path, and a walking pony.
#include "menus/HexGarden.h"

#include <algorithm>
#include <cmath>

#include "framework/Assets.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "utils/HexTileModelSelector.h"
#include "utils/MathUtils.h"
#include "utils/SceneObjectUtils.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::Vector3;

void HexGarden::Describe(platform::TypeBuilder<HexGarden>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("rows", &HexGarden::rows);
    t.Field("columns", &HexGarden::columns);
    t.Field("numPonds", &HexGarden::numPonds, CanBeZero);
    t.Field("tileWidth", &HexGarden::tileWidth);
    t.Field("ponyStepSeconds", &HexGarden::ponyStepSeconds);
    t.Field("grassTile", &HexGarden::grassTile);
    t.Field("waterTiles", &HexGarden::waterTiles);
    t.Field("pathTiles", &HexGarden::pathTiles);
    t.Field("pony", &HexGarden::pony);
}
PLATFORM_REGISTER_COMPONENT(HexGarden);

void HexGardenCamera::Describe(platform::TypeBuilder<HexGardenCamera>& t) {
    t.Base<DraggableXYCamera>();
    t.Field("garden", &HexGardenCamera::garden);
}
PLATFORM_REGISTER_COMPONENT(HexGardenCamera);

Vector3 HexGarden::TileCenter(int index) const {
    const int row = index / columns, column = index % columns;
    const float r = tileWidth / 2, h = r * MathUtils::SQRT_3;  // h: the tile's height, flat side to flat side
    // Even columns stand half a tile higher; the field is centred on the garden's object.
    float x = 0.75f * tileWidth * (float(column) - float(columns - 1) / 2);
    float y = h * (float(row) - float(rows - 1) / 2) + (column % 2 == 0 ? h / 4 : -h / 4);
    return transform().position() + Vector3{x, y, 0};
}

int HexGarden::TileAt(Vector3 world) const {
    // The nearest centre is the hexagon holding the point; outside the outer tiles, nothing.
    int best = -1;
    float bestD = 0;
    for (int i = 0; i < rows * columns; ++i) {
        Vector3 c = TileCenter(i);
        float dx = world.x - c.x, dy = world.y - c.y, d = dx * dx + dy * dy;
        if (best < 0 || d < bestD) best = i, bestD = d;
    }
    return best >= 0 && std::sqrt(bestD) <= tileWidth / 2 ? best : -1;
}

void HexGarden::OnAwake() {
    MakeField();
    PlaceTiles();
    RecordPonyWalk();
}

// A winding line of tiles from one edge to the other: each step goes on towards the far edge,
// or to one side, as a weighted draw decides.
std::vector<int> HexGarden::Walk(int from, int towards, bool alongColumns) {
    std::vector<int> line{from};
    int cur = from;
    // Straight on, one side, the other; a path across the field has no straight on.
    const std::vector<float> turns = alongColumns ? std::vector<float>{0.6f, 0.2f, 0.2f} : std::vector<float>{0, 0.5f, 0.5f};
    for (int guard = 0; guard < rows * columns; ++guard) {
        const int row = cur / columns, column = cur % columns;
        if (alongColumns ? row == towards : column == towards) break;
        int choice = MathUtils::GetRandomIntFromDistribution(turns);
        HexTileNeighbor dir;
        if (alongColumns)  // top to bottom
            dir = choice == 1 ? HexTileNeighbor::BOTTOM_LEFT : choice == 2 ? HexTileNeighbor::BOTTOM_RIGHT : HexTileNeighbor::BOTTOM;
        else  // left to right
            dir = choice == 1 ? HexTileNeighbor::TOP_RIGHT : HexTileNeighbor::BOTTOM_RIGHT;
        int r, c;
        HexField::NeighborPosition(row, column, dir, r, c);
        if (r < 0 || r >= rows || c < 0 || c >= columns) {
            HexField::NeighborPosition(row, column, alongColumns ? HexTileNeighbor::BOTTOM : HexTileNeighbor::BOTTOM_RIGHT, r, c);
            if (r < 0 || r >= rows || c < 0 || c >= columns)
                HexField::NeighborPosition(row, column, HexTileNeighbor::TOP_RIGHT, r, c);
            if (r < 0 || r >= rows || c < 0 || c >= columns) break;
        }
        cur = r * columns + c;
        line.push_back(cur);
    }
    return line;
}

void HexGarden::MakeField() {
    field = std::make_unique<HexField>(rows, columns);
    // A river from the top edge to the bottom one.
    int riverStart = (rows - 1) * columns + platform::engine().RandomRange(columns / 4, columns - columns / 4);
    for (int i : Walk(riverStart, 0, true)) field->SetTileVariant(i, WATER);
    // A path from the left edge to the right one, over the river where they cross (a ford).
    int pathStart = platform::engine().RandomRange(rows / 4, rows - rows / 4) * columns;
    pathOrder = Walk(pathStart, columns - 1, false);
    for (int i : pathOrder) field->SetTileVariant(i, PATH);
    // Ponds on grass tiles, away from the edges.
    auto ponds = MathUtils::GetRandomSubsetFromNOfSize(rows * columns, std::min<int>(numPonds, rows * columns), [this](int i) {
        int r = i / columns, c = i % columns;
        return r > 0 && r < rows - 1 && c > 0 && c < columns - 1 && field->GetVariantOfTile(i) == GRASS;
    });
    for (int i : ponds) field->SetTileVariant(i, WATER);
}

void HexGarden::PlaceTiles() {
    auto& e = platform::engine();
    tiles.assign(size_t(rows * columns), nullptr);
    const float scale = tileWidth;  // the models are one unit wide
    for (int i = 0; i < rows * columns; ++i) {
        uint8_t variant = field->GetVariantOfTile(i);
        platform::GameObject* tile = nullptr;
        if (variant == GRASS) {
            if (grassTile) tile = e.Instantiate(*grassTile.Get(), {0, 0, 0}, {0, 0, 0});
        } else {
            HexTileModelSelector* selector = variant == WATER ? waterTiles.Get() : pathTiles.Get();
            if (selector) tile = selector->CreateModelForNeighborsBitset6(field->GetNeighborsBitsetOfTile(i));
        }
        if (!tile) continue;
        tile->transform.SetParent(&gameObject(), false);
        Vector3 c = TileCenter(i);
        tile->transform.SetPosition({c.x, c.y, transform().position().z});
        tile->transform.localScale = {scale, scale, 1};
        tiles[size_t(i)] = tile;
    }
}

void HexGarden::RecordPonyWalk() {
    if (!pony || pathOrder.empty()) return;
    auto& t = pony->transform();
    // One pose per path tile, facing the way to the next one; the pony stands in front of the tiles.
    for (size_t k = 0; k < pathOrder.size(); ++k) {
        Vector3 c = TileCenter(pathOrder[k]);
        t.SetPosition({c.x, c.y + 0.15f * tileWidth, transform().position().z - 1});
        if (auto* sprite = pony->GetComponent<platform::Sprite>()) {
            size_t next = k + 1 < pathOrder.size() ? k + 1 : k;
            size_t prev = k > 0 ? k - 1 : k;
            float dx = TileCenter(pathOrder[next]).x - TileCenter(pathOrder[prev]).x;
            sprite->flipX = dx < 0;
        }
        pony->AddWaypointFromCurrentTransform();
    }
    pony->TeleportToWaypoint(0);
}

void HexGarden::Update() {
    if (!pony || pony->GetNumWaypoints() < 2) return;
    ponyClock += platform::engine().deltaTime();
    const int n = pony->GetNumWaypoints();
    if (ponyClock >= ponyStepSeconds) {
        ponyClock = 0;
        if (ponyAt + ponyDir < 0 || ponyAt + ponyDir >= n) ponyDir = -ponyDir;  // back the other way at the ends
        ponyAt += ponyDir;
        pony->TeleportToWaypoint(ponyAt);
        if (auto* sprite = pony->GetComponent<platform::Sprite>(); sprite && ponyDir < 0) sprite->flipX = !sprite->flipX;
        return;
    }
    // Between two poses the pony moves in a straight line.
    int to = std::clamp(ponyAt + ponyDir, 0, n - 1);
    Vector3 a = pony->GetWaypoint(ponyAt).position, b = pony->GetWaypoint(to).position;
    float k = ponyClock / ponyStepSeconds;
    pony->transform().SetPosition(a + (b - a) * k);
}

void HexGarden::OnTileTapped(int index) {
    for (int i : lit)
        if (auto* go = TileObject(i))
            if (auto* s = go->GetComponent<platform::Sprite>()) s->color = {1, 1, 1, 1};
    lit.clear();
    tapped = index;
    if (index < 0) return;
    field->ForAllTilesInRangeOf(index, 2, [this](int, int, int i) { lit.push_back(i); });
    for (int i : lit)
        if (auto* go = TileObject(i))
            if (auto* s = go->GetComponent<platform::Sprite>())
                s->color = i == index ? platform::Color{1, 0.55f, 0.55f, 1} : platform::Color{1, 0.95f, 0.45f, 1};
}

std::string HexGarden::TapLine() const {
    if (tapped < 0) return "Tap a tile: its distance from the centre, its neighbours within 2";
    return "Tile " + std::to_string(tapped / columns) + "," + std::to_string(tapped % columns) +
           ": distance from the centre " + std::to_string(field->GetHexDistanceBetweenTiles(CenterTile(), tapped)) + ", " +
           std::to_string(lit.size() - 1) + " tiles within 2";
}

void HexGarden::OnGUI() {
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    GUIUtils::DrawLabelCenteredOnOneLine(GUIUtils::MakeRectCentered(-230, 292, 460, 24), TapLine());
}

void HexGardenCamera::Start() {
    if (!garden) return;
    KeepViewOver(SceneObjectUtils::GetBoundsOfObjectWithItsChildren(garden->gameObject()));
    ApplyCameraLimits();
}

void HexGardenCamera::OnTap(Vector3 screenPos) {
    // A press that a button (or a dialog in front) took is no tap on the garden.
    if (!garden || platform::GUI::WasPressTaken()) return;
    auto* cam = GetComponent<platform::Camera>();
    if (!cam) return;
    garden->OnTileTapped(garden->TileAt(cam->ScreenToWorldPoint({screenPos.x, screenPos.y, 0})));
}

}  // namespace pairs
