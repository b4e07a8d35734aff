// The sticker book's map: tiles, castle, stickers, the pony's walk, the page strip and the reset.
#include "menus/StickerMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "audio/AudioUtils.h"
#include "effects/SceneObjectsPool.h"
#include "framework/Assets.h"
#include "framework/SceneNames.h"
#include "game/Picture.h"
#include "game/StickerBook.h"
#include "gui/CustomStyle.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "localization/LanguageUtils.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "utils/HexField.h"
#include "utils/HexTileModelSelector.h"
#include "utils/MathUtils.h"
#include "utils/SceneObjectUtils.h"
#include "platform/TypeFields.h"
#include "services/ParentalGate.h"

namespace pairs {

using platform::Vector3;
using L = StickerMapLayout;

// Builds a hex map from a tile layout and the sticker book, then plays a walk over it and draws
// the controls on top. OnAwake creates the objects and turns the cheapest tile route into pony
// waypoints; Start loads the page pictures and may set off a celebration. From then on Update
// moves the pony between waypoints and OnGUI draws the page strip from the book's present state.
// Tiles, castle, stickers, waypoints and the camera's opening position all go through TileCenter,
// so they stay aligned. The camera's Start measures the finished map, whose objects must exist by
// then.
void StickerMap::Describe(platform::TypeBuilder<StickerMap>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("tileWidth", &StickerMap::tileWidth);
    t.Field("ponyStepSeconds", &StickerMap::ponyStepSeconds);
    t.Field("grassTile", &StickerMap::grassTile);
    t.Field("waterTiles", &StickerMap::waterTiles);
    t.Field("pathTiles", &StickerMap::pathTiles);
    t.Field("pony", &StickerMap::pony);
    t.Field("texCastle", &StickerMap::texCastle);
    t.Field("texStickerBack", &StickerMap::texStickerBack);
    // May stay unset: OnGUI then draws the reset button without its icon.
    t.Field("texReset", &StickerMap::texReset, platform::CanBeNull);
}
PLATFORM_REGISTER_COMPONENT(StickerMap);

void StickerMapCamera::Describe(platform::TypeBuilder<StickerMapCamera>& t) {
    t.Base<DraggableXYCamera>();
    t.Field("map", &StickerMapCamera::map);
}
PLATFORM_REGISTER_COMPONENT(StickerMapCamera);

// Index counts row by row, and the grid is centred on this object's position. With tileWidth 1,
// columns are 0.75 apart and rows 0.866; an even column is raised by 0.217 and an odd one lowered
// by as much, which makes the half-row shift between neighbours.
Vector3 StickerMap::TileCenter(int index) const {
    const int row = index / L::kColumns, column = index % L::kColumns;
    const float r = tileWidth / 2, h = r * MathUtils::SQRT_3;
    // Even columns stand half a tile higher, as the hex field has them.
    float x = 0.75f * tileWidth * (float(column) - float(L::kColumns - 1) / 2);
    float y = h * (float(row) - float(L::kRows - 1) / 2) + (column % 2 == 0 ? h / 4 : -h / 4);
    return transform().position() + Vector3{x, y, 0};
}

// Dijkstra's search over the hex neighbours. Returns the tiles from start to goal, both included;
// just one tile when they are the same, and an empty list when the goal can't be reached.
std::vector<int> StickerMap::FindRoute(int from, int to) {
    const auto& v = L::Variants();
    // Entering a grass tile costs as much as four path tiles, so a detour over three path tiles
    // beats one grass tile. -1 marks a tile that can't be walked on.
    auto cost = [&](int i) { return v[size_t(i)] == L::PATH ? 1 : v[size_t(i)] == L::GRASS ? 4 : -1; };
    std::vector<int> dist(size_t(L::kTiles), std::numeric_limits<int>::max()), prev(size_t(L::kTiles), -1);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[size_t(from)] = 0;
    open.push({0, from});
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // A tile is pushed again whenever a shorter way to it is found; the older, longer entries
        // are dropped here.
        if (d != dist[size_t(i)]) continue;
        if (i == to) break;
        for (int n = 0; n < int(HexTileNeighbor::NUM_OF); ++n) {
            int r, c;
            HexField::NeighborPosition(i / L::kColumns, i % L::kColumns, HexTileNeighbor(n), r, c);
            // Must come before the index is formed: column -1 would otherwise turn into the last
            // tile of the row before.
            if (r < 0 || r >= L::kRows || c < 0 || c >= L::kColumns) continue;
            const int j = r * L::kColumns + c, step = cost(j);
            // The goal may be entered whatever its variant, so a route can end on a tile that
            // can't be crossed. Its cost of -1 is raised to 1 below, as Dijkstra needs steps that
            // are not negative.
            if (step < 0 && j != to) continue;
            if (d + std::max(step, 1) < dist[size_t(j)]) {
                dist[size_t(j)] = d + std::max(step, 1);
                prev[size_t(j)] = i;
                open.push({dist[size_t(j)], j});
            }
        }
    }
    std::vector<int> out;
    if (dist[size_t(to)] == std::numeric_limits<int>::max()) return out;
    // Walks back from the goal; the start keeps prev -1, which ends the loop.
    for (int i = to; i >= 0; i = prev[size_t(i)]) out.push_back(i);
    std::reverse(out.begin(), out.end());
    return out;
}

void StickerMap::OnAwake() {
    PlaceTiles();
    PlaceCastle();
    PlaceStickers();
    RecordPonyWalk();
}

void StickerMap::PlaceTiles() {
    auto& e = platform::engine();
    HexField field(L::kRows, L::kColumns);
    // All variants are set before any tile is made, because the model of a water or path tile
    // depends on its neighbours' variants.
    for (int i = 0; i < L::kTiles; ++i) field.SetTileVariant(i, L::Variants()[size_t(i)]);
    for (int i = 0; i < L::kTiles; ++i) {
        const uint8_t variant = field.GetVariantOfTile(i);
        platform::GameObject* tile = nullptr;
        if (variant == L::WATER || variant == L::PATH) {
            HexTileModelSelector* selector = variant == L::WATER ? waterTiles.Get() : pathTiles.Get();
            if (selector) tile = selector->CreateModelForNeighborsBitset6(field.GetNeighborsBitsetOfTile(i));
        } else if (grassTile) {
            tile = e.Instantiate(*grassTile.Get(), {0, 0, 0}, {0, 0, 0});  // the castle stands on grass
        }
        // Without a selector, a grass template or a fitting model the place stays bare, and the
        // rest of the map is still built.
        if (!tile) continue;
        tile->transform.SetParent(&gameObject(), false);
        Vector3 c = TileCenter(i);
        tile->transform.SetPosition({c.x, c.y, transform().position().z});
        tile->transform.localScale = {tileWidth, tileWidth, 1};
    }
}

void StickerMap::PlaceCastle() {
    if (!texCastle) return;
    // Over the castle's tiles, a little taller than they are, its gate on the gate's tile.
    Vector3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
    for (int i = 0; i < L::kTiles; ++i)
        if (L::Variants()[size_t(i)] == L::CASTLE) {
            Vector3 c = TileCenter(i);
            lo.x = std::min(lo.x, c.x), lo.y = std::min(lo.y, c.y), hi.x = std::max(hi.x, c.x), hi.y = std::max(hi.y, c.y);
        }
    auto* castle = platform::engine().CreateObject("Castle");
    castle->transform.SetParent(&gameObject(), false);
    // lo and hi are tile centres, so one more tileWidth covers the half tiles at both sides.
    // Centres 1.5 apart with tileWidth 1 give w = 2.5, and a 200 x 100 texture then gives h =
    // 1.25. The layout needs at least one castle tile for lo and hi to hold real positions.
    const float w = hi.x - lo.x + tileWidth, h = w * float(texCastle->height) / std::max(1.f, float(texCastle->width));
    const float bottom = TileCenter(L::CastleGateTile()).y;
    // The sprite is placed by its middle, so half its height is added to set its lower edge on the
    // gate tile's centre. A smaller z is nearer the viewer: castle -0.2, sticker plate -0.4,
    // picture -0.5, pony -1, celebration -2.
    castle->transform.SetPosition({(lo.x + hi.x) / 2, bottom + h / 2, transform().position().z - 0.2f});
    auto* sprite = castle->AddComponent<platform::Sprite>();
    sprite->texture = texCastle;
    sprite->size = {w, h};
}

// Makes one entry in stickerObjects per sticker, in the book's order, so that an index means the
// same sticker in both lists.
void StickerMap::PlaceStickers() {
    auto& e = platform::engine();
    stickerObjects.clear();
    for (const Sticker& s : StickerBook::Current().Stickers()) {
        platform::GameObject* tpl = e.LoadTemplate("Picture_" + s.picture);
        if (!tpl) {
            // A picture a later build added and this one lacks: its place stays kept.
            stickerObjects.push_back(nullptr);
            continue;
        }
        Vector3 c = TileCenter(s.tile);
        auto* holder = e.CreateObject("Sticker " + s.picture);
        holder->transform.SetParent(&gameObject(), false);
        holder->transform.SetPosition({c.x, c.y, transform().position().z - 0.4f});
        if (texStickerBack) {
            auto* back = holder->AddComponent<platform::Sprite>();
            back->texture = texStickerBack;
            back->size = {tileWidth * 0.78f, tileWidth * 0.78f};
        }
        auto* pic = e.Instantiate(*tpl, {c.x, c.y, transform().position().z - 0.5f}, {0, 0, 0}, holder);
        Bounds b = SceneObjectUtils::GetBoundsOfObjectWithItsChildren(*pic);
        const float big = std::max(b.size.x, b.size.y);
        if (big > 0) {
            // Scales the longer side to 0.6 of a tile, within the plate's 0.78. With tileWidth 1,
            // a 3 x 2 picture gets k = 0.2 and becomes 0.6 x 0.4. Multiplying keeps the
            // proportions of the template's own scale; a picture with no extent is left alone, as
            // it would divide by zero.
            const float k = tileWidth * 0.6f / big;
            pic->transform.localScale = pic->transform.localScale * k;
        }
        stickerObjects.push_back(holder);
    }
}

// Waypoint k is meant to stand for route[k]; Update counts through the waypoints while PonyArrived
// compares the same counter with the route's length. With an empty book the route is the gate tile
// alone, so the pony just stands there.
void StickerMap::RecordPonyWalk() {
    route.clear();
    const Sticker* newest = StickerBook::Current().Newest();
    route = FindRoute(L::CastleGateTile(), newest ? newest->tile : L::CastleGateTile());
    if (!pony || route.empty()) return;
    auto& t = pony->transform();
    // One pose per tile, facing the way on; the pony stands in front of the tiles and stickers,
    // a little above the middle of a tile. At the end it stops beside its sticker, on the side
    // it came from, so that the sticker stays in sight.
    for (size_t k = 0; k < route.size(); ++k) {
        Vector3 c = TileCenter(route[k]);
        float dx = 0, lift = 0.15f;
        if (k + 1 == route.size() && k > 0) {
            // Coming from the left, or straight from above or below, the pony stops on the left
            // side; coming from the right, on the right.
            dx = TileCenter(route[k - 1]).x <= c.x ? -kPonyBesideSticker : kPonyBesideSticker;
            lift = 0;
        }
        t.SetPosition({c.x + dx * tileWidth, c.y + lift * tileWidth, transform().position().z - 1});
        if (auto* sprite = pony->GetComponent<platform::Sprite>()) {
            // The direction is taken from the tile before to the tile after, with the tile itself
            // standing in at either end. A purely vertical stretch gives 0 and leaves the sprite
            // unflipped.
            size_t next = k + 1 < route.size() ? k + 1 : k, prev = k > 0 ? k - 1 : k;
            sprite->flipX = TileCenter(route[next]).x - TileCenter(route[prev]).x < 0;
        }
        // Records the transform as it is now, so the pose has to be set first.
        pony->AddWaypointFromCurrentTransform();
    }
    // Recording has left the pony at the last tile; this puts it back at the gate.
    pony->TeleportToWaypoint(0);
}

void StickerMap::Start() {
    auto& e = platform::engine();
    pageTextures.clear();
    for (const auto& page : StickerBook::Pages()) {
        std::shared_ptr<platform::Texture> tex;
        if (auto* tpl = page.button.empty() ? nullptr : e.LoadTemplate("Picture_" + page.button))
            if (auto* pic = tpl->GetComponent<Picture>(); pic && !pic->sprites.empty() && pic->sprites[0])
                tex = pic->sprites[0]->texture;
        // Pushed even when null, so that pageTextures keeps the same indexes as the pages.
        pageTextures.push_back(tex);
    }
    // A page filled since the map was last opened: its own celebration, over the map.
    if (const StickerPage* page = StickerBook::Current().TakePageToCelebrate()) {
        celebratedPage = page->id;
        Assets* assets = Assets::Instance();
        if (assets && !assets->prefabsGameWonParticleEffects.empty())
            if (platform::GameObject* effect = assets->prefabsGameWonParticleEffects[0].Get()) {
                Vector3 at = pony ? pony->transform().position() : transform().position();
                // The camera's position is preferred over the pony's, so the effect plays in the
                // middle of the view.
                if (auto* cam = e.FindObjectOfType<StickerMapCamera>()) at = cam->transform().position();
                SceneObjectsPool::GetObjectInstance(effect, {at.x, at.y, transform().position().z - 2}, {0, 0, 0});
            }
        if (assets) AudioUtils::PlaySound(GetComponent<platform::AudioSource>(), assets->audioVictory);
    }
}

platform::Rect StickerMap::PageRect(int page) const {
    // Between the close and the reset buttons, one 48-unit box per page, in as many rows as the
    // width needs.
    const float unitsWide = platform::engine().screenSize().x / GUIScale::Scale();
    // 60 units are kept at the left and 56 at the right, and each box takes 48 plus a gap of 4. A
    // width of 480 gives (480 - 116) / 52 = 7 boxes per row, so page 7 starts the second row at x
    // 60, y 56. At least 1, since the count is also a divisor.
    const int perRow = std::max(1, int((unitsWide - 60 - 56) / 52));
    return GUIUtils::MakeRect(60 + 52 * float(page % perRow), 4 + 52 * float(page / perRow), 48, 48);
}

void StickerMap::Update() {
    if (platform::engine().input().GetKeyDown(platform::KeyCode::Escape)) Leave();
    // Nothing is left to walk at the last waypoint. The Escape check stands above this so that it
    // works without a pony and after the walk.
    if (!pony || pony->GetNumWaypoints() < 2 || ponyAt + 1 >= pony->GetNumWaypoints()) return;
    ponyClock += platform::engine().deltaTime();
    // The step ends exactly on the waypoint and any time left over is dropped, so at most one tile
    // is passed per frame. The clock returns to 0, which PonyArrived looks for. A step time of 0
    // always ends up here and never reaches the division below.
    if (ponyClock >= ponyStepSeconds) {
        ponyClock = 0;
        pony->TeleportToWaypoint(++ponyAt);
        return;
    }
    Vector3 a = pony->GetWaypoint(ponyAt).position, b = pony->GetWaypoint(ponyAt + 1).position;
    pony->transform().SetPosition(a + (b - a) * (ponyClock / ponyStepSeconds));
}

platform::Rect StickerMap::BackButtonRect() const { return GUIUtils::MakeRect(4, 4, 48, 48); }
platform::Rect StickerMap::ResetButtonRect() const { return GUIUtils::MakeRect(-52, 4, 48, 48); }

void StickerMap::Leave() {
    // A second press during a running load starts nothing new; after a failed load it tries again.
    if (!loading || loading->failed) loading = platform::engine().LoadSceneAsync(SceneNames::START_SCREEN);
}

void StickerMap::OnGUI() {
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    // The controls are gone while the scene loads and come back if the load fails.
    if (loading && !loading->failed) return;
    if (GUIUtils::DrawButton(BackButtonRect(), nullptr, CustomStyle::BTN_CLOSE)) Leave();
    const platform::Rect reset = ResetButtonRect();
    const bool resetPressed = GUIUtils::DrawButton(reset, nullptr, CustomStyle::BTN_1_1);
    if (texReset) {
        const float inset = reset.width * 0.18f;
        platform::GUI::DrawTexture({reset.x + inset, reset.y + inset, reset.width - 2 * inset, reset.height - 2 * inset},
                                   texReset.get(), platform::ScaleMode::ScaleToFit);
    }
    if (resetPressed) {
        // Solved, the book is emptied and the map opens again on it; a wrong sum or the close
        // button keeps it.
        ParentalGate::OpenWithExplanation(LanguageUtils::Get("STR_RESET_STICKER_BOOK"), [] {
            StickerBook::Current().Reset();
            platform::engine().LoadSceneAsync(SceneNames::STICKER_BOOK);
        });
    }
    // Each page: its theme's picture on a plate, and below it a bar that fills as its pictures are
    // found; a full page's plate is gold.
    const auto& pages = StickerBook::Pages();
    const auto& book = StickerBook::Current();
    for (size_t i = 0; i < pages.size(); ++i) {
        const platform::Rect r = PageRect(int(i));
        const bool full = book.IsFull(pages[i]);
        // Share of the page's pictures found: 3 of 12 gives 0.25, a bar filled to a quarter. A
        // page without pictures counts as 0 instead of dividing by zero.
        const float k = pages[i].pictures.empty() ? 0 : float(book.FoundOn(pages[i])) / float(pages[i].pictures.size());
        const platform::Color before = platform::GUI::color();
        const platform::Texture* plate = texStickerBack.get();
        platform::GUI::SetColor(full ? platform::Color{1, 0.82f, 0.25f, 1} : platform::Color{1, 1, 1, 0.9f});
        if (plate) platform::GUI::DrawTexture(r, plate);
        // The GUI colour tints whatever is drawn next, so it is put back before the picture, and
        // again after the bar.
        platform::GUI::SetColor(before);
        const float inset = r.width * 0.14f;
        if (i < pageTextures.size() && pageTextures[i])
            platform::GUI::DrawTexture({r.x + inset, r.y + inset * 0.5f, r.width - 2 * inset, r.height - 2 * inset},
                                       pageTextures[i].get(), platform::ScaleMode::ScaleToFit);
        const platform::Rect bar{r.x + inset * 0.7f, r.y + r.height - inset * 1.1f, r.width - 1.4f * inset, inset * 0.6f};
        if (plate) {
            platform::GUI::SetColor({0.45f, 0.4f, 0.4f, 0.6f});
            platform::GUI::DrawTexture(bar, plate);
            platform::GUI::SetColor({0.3f, 0.75f, 0.25f, 1});
            if (k > 0) platform::GUI::DrawTexture({bar.x, bar.y, bar.width * k, bar.height}, plate);
            platform::GUI::SetColor(before);
        }
    }
}

void StickerMapCamera::Start() {
    if (!map) return;
    auto* cam = GetComponent<platform::Camera>();
    const float screenH = platform::engine().screenSize().y;
    // Beyond the hexes' zig-zag edges is the camera's colour, the grass's. At the top the view
    // may go as far past the map as the page strip is tall, so that no sticker stays under it.
    float stripTop = 0;
    const int pages = int(StickerBook::Pages().size());
    // Turns the strip's lower edge from screen pixels into world units: orthographicSize is half
    // the view's height, so the whole height is twice that. An edge at 56 pixels on a 320-pixel
    // screen with size 4 gives 56 * 8 / 320 = 1.4 units. The last page is enough to ask, as rows
    // fill downwards.
    if (cam && screenH > 0)
        stripTop = std::max(map->BackButtonRect().yMax(), pages > 0 ? map->PageRect(pages - 1).yMax() : 0.f) * 2 *
                   cam->orthographicSize / screenH;
    KeepViewOver(SceneObjectUtils::GetBoundsOfObjectWithItsChildren(map->gameObject()), stripTop);
    // Opened on the newest sticker, where the pony is going; an empty book on the castle.
    const Sticker* newest = StickerBook::Current().Newest();
    Vector3 c = map->TileCenter(newest ? newest->tile : StickerMapLayout::CastleGateTile());
    // Raising the camera by half the strip puts the sticker in the middle of the part of the view
    // below the strip. With an empty book the view is raised 1.5 units above the gate instead.
    transform().SetPosition({c.x, c.y + (newest ? stripTop / 2 : 1.5f), transform().position().z});
    // Comes after the move, since a sticker near the map's edge can ask for a position outside the
    // limits.
    ApplyCameraLimits();
}

}  // namespace pairs
