// The sticker book's map: from the start screen's button, the stickers at their places, the
// pony's walk to the newest one, dragging, and back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TestEngine.h"
#include "effects/Celebration.h"
#include "framework/SceneNames.h"
#include "game/StickerBook.h"
#include "localization/LanguageUtils.h"
#include "menus/GUIStartScreen.h"
#include "menus/StickerMap.h"
#include "platform/Files.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"
#include "platform/Xml.h"
#include "services/DialogTestSupport.h"
#include "services/ParentalGate.h"
#include "utils/HexField.h"
#include "utils/XMLSerialization.h"

namespace pairs {
namespace {

using platform::Vector2;
using platform::Vector3;
using L = StickerMapLayout;

struct MapFixture {
    test::TestEngine t;
    // Android keeps the start screen from going to the window-size screen, which it does once per
    // run on desktops.
    MapFixture(int w = 800, int h = 480) : t({}, w, h) { t.backend.platform = platform::RuntimePlatform::Android; }
    // Moves in four equal steps with a frame after each, so the camera sees a drag and not one
    // jump. From {400, 240} by {300, 0} the pointer passes x = 475, 550, 625 and 700, and is
    // released at 700, where the last move ended.
    void Drag(Vector2 from, Vector2 by) {
        t.backend.MouseDown(from);
        t.Frames(1);
        for (int i = 1; i <= 4; ++i) {
            t.backend.Push({platform::InputEvent::Type::MouseMove, {from.x + by.x * float(i) / 4, from.y + by.y * float(i) / 4}});
            t.Frames(1);
        }
        t.backend.MouseUp({from.x + by.x, from.y + by.y});
        t.Frames(2);
    }
    std::string Scene() { return t.engine->activeSceneName(); }
};

TEST(StickerMap, OpensFromTheStartScreenShowsTheStickersAndThePonyWalksToTheNewest) {
    MapFixture f;
    auto& book = StickerBook::Current();
    book.Add("cat");
    book.Add("apple");
    book.Add("nothing-this-build-has");  // a later build's picture keeps its place, unseen
    // Added last, so the duck is the newest sticker and the end of the pony's walk.
    book.Add("duck");
    ASSERT_TRUE(f.t.engine->LoadScene("StartScreen"));
    f.t.Frames(2);
    auto* start = f.t.engine->FindObjectOfType<GUIStartScreen>();
    ASSERT_TRUE(start);
    // Entry 10 of the start screen's layout is the sticker book button, at {722, 84, 72, 72} on
    // this screen size.
    const platform::Rect button = start->LayoutForTests()[10];
    ASSERT_GT(button.width, 0);
    f.t.TapMiddle(button, 4);
    ASSERT_EQ(f.Scene(), SceneNames::STICKER_BOOK);
    auto* map = f.t.engine->FindObjectOfType<StickerMap>();
    auto* camera = f.t.engine->FindObjectOfType<StickerMapCamera>();
    ASSERT_TRUE(map && camera);
    // The unknown picture must not count as an error, neither on loading the map nor on drawing
    // it.
    EXPECT_EQ(test::Errors(), 0);

    const auto& stickers = book.Stickers();
    // The two lists run in parallel: entry i of StickerObjects() belongs to entry i of Stickers(),
    // and an unknown picture leaves an empty entry so that the later ones don't shift.
    ASSERT_EQ(map->StickerObjects().size(), stickers.size());
    for (size_t i = 0; i < stickers.size(); ++i) {
        SCOPED_TRACE(stickers[i].picture);
        auto* obj = map->StickerObjects()[i].Get();
        if (stickers[i].picture == "nothing-this-build-has") {
            EXPECT_FALSE(obj);
            continue;
        }
        ASSERT_TRUE(obj);
        Vector3 at = obj->transform.position(), c = map->TileCenter(stickers[i].tile);
        EXPECT_NEAR(at.x, c.x, 1e-4);
        EXPECT_NEAR(at.y, c.y, 1e-4);
    }

    // The walk: from the gate to the newest sticker, one neighbour at a time, over no water or castle.
    const auto& route = map->PonyRoute();
    // At least two tiles, the gate and the sticker. The check of the side the pony came from reads
    // the last tile but one and would run off a shorter route.
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), L::CastleGateTile());
    EXPECT_EQ(route.back(), book.Newest()->tile);
    // Starts at 1, so each pass has a previous tile to compare with. The gate tile itself is not
    // held to the path-or-grass rule.
    for (size_t k = 1; k < route.size(); ++k) {
        int a = route[k - 1], b = route[k];
        // A tile number is row * kColumns + column, so dividing gives the row and the remainder
        // the column. A distance of 1 means that the two tiles touch.
        EXPECT_EQ(HexField::GetHexDistanceBetweenTiles(a / L::kColumns, a % L::kColumns, b / L::kColumns, b % L::kColumns), 1);
        auto v = L::Variants()[size_t(b)];
        EXPECT_TRUE(v == L::PATH || v == L::GRASS) << "tile " << b;
    }
    auto* pony = f.t.engine->FindObjectOfType<SpriteMovementPath>();
    ASSERT_TRUE(pony);
    // Checked before time runs on, so that the later arrival is the result of the walk and not of
    // being placed there.
    EXPECT_FALSE(map->PonyArrived());
    // A route of n tiles has n - 1 steps, so this allows one step and one second more than the
    // walk itself: for 5 tiles, 4 steps are walked and 5 are waited for, plus the second.
    f.t.Run(map->ponyStepSeconds * float(route.size()) + 1);
    EXPECT_TRUE(map->PonyArrived());
    Vector3 end = pony->transform().position(), sticker = map->TileCenter(route.back());
    // Beside it, not over it, on the side it came from.
    const float cameFrom = map->TileCenter(route[route.size() - 2]).x;
    EXPECT_NEAR(std::abs(end.x - sticker.x), StickerMap::kPonyBesideSticker * map->tileWidth, 1e-3);
    // When the last step came from the left, or from a tile with the same x, the pony stops to the
    // left of the sticker; when it came from the right, it stops to the right.
    EXPECT_EQ(end.x < sticker.x, cameFrom <= sticker.x);
    EXPECT_LT(std::abs(end.y - sticker.y), map->tileWidth * 0.25f) << "the pony stands at its sticker";

    // The camera opened on the newest sticker (as far as the map's edges allow) and follows a drag.
    Vector3 before = camera->transform().position();
    // The map follows the finger, so the camera goes the opposite way.
    f.Drag({400, 240}, {300, 0});
    Vector3 after = camera->transform().position();
    EXPECT_LT(after.x, before.x) << "a drag to the right shows more of the left";
    // Depth must stay as it was; a drag moves the camera only within the plane of the map.
    EXPECT_EQ(after.z, before.z);

    f.t.TapMiddle(map->BackButtonRect(), 4);
    EXPECT_EQ(f.Scene(), "StartScreen");
}

TEST(StickerMap, AnEmptyBookShowsTheMapWithThePonyAtTheGate) {
    MapFixture f;
    ASSERT_TRUE(f.t.engine->LoadScene(SceneNames::STICKER_BOOK));
    f.t.Frames(3);
    auto* map = f.t.engine->FindObjectOfType<StickerMap>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->StickerObjects().empty());
    // With no newest sticker to go to, the route is the gate tile alone, not an empty list.
    EXPECT_EQ(map->PonyRoute(), std::vector<int>{L::CastleGateTile()});
    EXPECT_EQ(test::Errors(), 0);
}

// The reset button at the top right opens the grown-ups' gate; only the right sum empties the
// book (its file too), and the map opens again on the empty book. The map stays put under the gate.
TEST(StickerMap, TheResetButtonEmptiesTheBookOnlyBehindTheGate) {
    enum class Answer { Right, Wrong, Close };
    const struct {
        const char* what;
        Answer answer;
        bool emptied;
    } cases[] = {{"the right sum", Answer::Right, true}, {"a wrong sum", Answer::Wrong, false}, {"the close button", Answer::Close, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture f;
        auto& book = StickerBook::Current();
        book.Add("cat");
        book.Add("dog");
        // The path is kept so that the test can ask for the file itself, apart from what the book
        // holds in memory. Adding a sticker has already written it, with no separate save call.
        const auto file = XMLSerialization::PersistentPath(StickerBook::kFileName);
        ASSERT_TRUE(platform::Files::Exists(file));
        ASSERT_TRUE(f.t.engine->LoadScene(SceneNames::STICKER_BOOK));
        // A newly opened scene ignores presses for its first moments, so the drag and the tap
        // below have to wait them out.
        f.t.SettlePresses();
        auto* map = f.t.engine->FindObjectOfType<StickerMap>();
        auto* camera = f.t.engine->FindObjectOfType<StickerMapCamera>();
        ASSERT_TRUE(map && camera);
        const platform::Rect reset = map->ResetButtonRect();
        EXPECT_GT(reset.x, map->BackButtonRect().xMax());
        for (int i = 0; i < int(StickerBook::Pages().size()); ++i) EXPECT_FALSE(map->PageRect(i).Overlaps(reset)) << "page " << i;

        // From the map's middle a drag has room to move it, as it does before the gate is up.
        const Vector3 middle = map->TileCenter(L::kRows / 2 * L::kColumns + L::kColumns / 2);
        // Only x and y come from the tile; the camera keeps its own z.
        const Vector3 before{middle.x, middle.y, camera->transform().position().z};
        camera->transform().SetPosition(before);
        f.Drag({400, 400}, {200, 0});
        // The control for the check under the gate: the same drag from the same place does move
        // the map, so standing still later is due to the gate and not to the map's edge.
        EXPECT_NE(camera->transform().position(), before) << "the drag moves the map without the gate";
        // Put back exactly, because the check under the gate compares the positions for equality.
        camera->transform().SetPosition(before);

        f.t.TapMiddle(reset, 2);
        ParentalGate* gate = ParentalGate::Instance();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->Explanation(), LanguageUtils::Get("STR_RESET_STICKER_BOOK"));
        f.Drag({400, 400}, {200, 0});
        EXPECT_EQ(camera->transform().position(), before) << "a drag under the gate moves nothing";
        ASSERT_TRUE(ParentalGate::IsShown());
        // Fetched again after the drag's frames, and only once the gate is known to be still up,
        // since each answer below uses it.
        gate = ParentalGate::Instance();
        switch (c.answer) {
            case Answer::Right: test::AnswerRight(f.t, *gate); break;
            // One beside the right sum, so it is wrong whatever the sum is: 12 becomes 13, and 46
            // becomes 45.
            case Answer::Wrong: test::Type(f.t, *gate, std::to_string(gate->CorrectReply() == 46 ? 45 : gate->CorrectReply() + 1) + "k"); break;
            case Answer::Close:
                f.t.Run(0.4f);
                f.t.TapMiddle(gate->RectClose());
                break;
        }
        f.t.Frames(4);
        EXPECT_FALSE(ParentalGate::IsShown());
        // The same scene name is expected in all three cases, as the right sum opens the map again
        // and the others leave it open.
        EXPECT_EQ(f.Scene(), SceneNames::STICKER_BOOK);
        EXPECT_EQ(book.Stickers().size(), c.emptied ? 0u : 2u);
        EXPECT_EQ(platform::Files::Exists(file), !c.emptied);
        // Looked up again because the right sum reloads the scene, and the earlier pointer would
        // then belong to the old one.
        map = f.t.engine->FindObjectOfType<StickerMap>();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->StickerObjects().size(), c.emptied ? 0u : 2u) << "the map shows the book as it is";
        // Reading from disk again shows that the reset reached the file and that a missing file
        // loads as an empty book.
        book.Load();
        EXPECT_EQ(book.Stickers().size(), c.emptied ? 0u : 2u) << "as the next start reads it";
        EXPECT_EQ(test::Errors(), 0);
    }
}

// The map opens on the newest sticker wherever it is, even at the map's edges: all of it on the
// screen and none of it under the page strip or the buttons at the top.
TEST(StickerMap, TheNewestStickerOpensInViewAndClearOfTheTopStripOnEveryEdge) {
    std::vector<int> edge;
    for (int t : L::StickerTiles()) {
        const int row = t / L::kColumns, column = t % L::kColumns;
        // Keeps the sticker tiles on the outer rows and columns, where the map's edge limits how
        // far the camera can centre on them.
        if (row == 0 || row == L::kRows - 1 || column == 0 || column == L::kColumns - 1) edge.push_back(t);
    }
    ASSERT_FALSE(edge.empty());
    // One wide and one upright screen, because the edges limit the camera differently in each.
    for (auto [w, h] : {std::pair{1280, 800}, std::pair{390, 844}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        MapFixture f(w, h);
        for (int tile : edge) {
            SCOPED_TRACE(testing::Message() << "tile " << tile);
            // The save file is written by hand, as Add() takes only a picture and gives the caller
            // no say in the tile.
            platform::Json file = {{"version", 1}, {"stickers", {{{"picture", "cat"}, {"tile", tile}}}}};
            platform::Files::WriteAllText(XMLSerialization::PersistentPath(StickerBook::kFileName), platform::Xml::FromJson(file, "StickerBook"));
            StickerBook::Current().Load();
            // Confirms that the file was accepted and the sticker kept its tile; otherwise the
            // rest would measure some other place.
            ASSERT_EQ(StickerBook::Current().Newest()->tile, tile);
            ASSERT_TRUE(f.t.engine->LoadScene(SceneNames::STICKER_BOOK));
            f.t.Frames(2);
            auto* map = f.t.engine->FindObjectOfType<StickerMap>();
            auto* camera = f.t.engine->FindObjectOfType<StickerMapCamera>();
            ASSERT_TRUE(map && camera);
            auto* cam = camera->GetComponent<platform::Camera>();
            // The sticker's backing on the screen, in the GUI's pixels (y down).
            const Vector3 at = camera->transform().position(), c = map->TileCenter(tile);
            // The view is 2 * orthographicSize world units high. On a screen 800 high with a size
            // of 5 that makes 80 pixels per unit, and a backing of 0.78 of a tile that is 1 unit
            // wide reaches 31.2 pixels to each side.
            const float perUnit = float(h) / (2 * cam->orthographicSize), half = map->tileWidth * 0.78f / 2 * perUnit;
            // The camera's position is the middle of the screen. World y grows upwards and GUI y
            // downwards, hence the minus: at 80 pixels per unit on a height of 800, a tile 1 unit
            // above the camera lands at 400 - 80 = 320.
            const float x = float(w) / 2 + (c.x - at.x) * perUnit, y = float(h) / 2 - (c.y - at.y) * perUnit;
            const platform::Rect sticker{x - half, y - half, 2 * half, 2 * half};
            EXPECT_TRUE(sticker.x >= 0 && sticker.y >= 0 && sticker.xMax() <= float(w) && sticker.yMax() <= float(h))
                << sticker.x << "," << sticker.y << " " << sticker.width;
            std::vector<platform::Rect> top = {map->BackButtonRect(), map->ResetButtonRect()};
            for (int i = 0; i < int(StickerBook::Pages().size()); ++i) top.push_back(map->PageRect(i));
            for (const auto& r : top) EXPECT_FALSE(r.Overlaps(sticker)) << "under " << r.x << "," << r.y;
        }
    }
}

TEST(StickerMap, EveryStickerTileCanBeWalkedTo) {
    for (int tile : L::StickerTiles()) {
        // An empty route means there is no way to the tile, so a castle or water laid around a
        // sticker tile shows up here.
        auto route = StickerMap::FindRoute(L::CastleGateTile(), tile);
        ASSERT_FALSE(route.empty()) << "tile " << tile;
        EXPECT_EQ(route.back(), tile);
    }
}

}  // namespace
}  // namespace pairs

namespace pairs {
namespace {

// Two small themes in an asset folder searched first.
std::filesystem::path ThemesFixture() {
    // The caller removes the folder. The first theme holds the pictures of both others, and no
    // picture is shared between animals and food, so one sticker counts towards a single page.
    auto dir = test::MakeTempDir("themes");
    std::ofstream(dir / "themes.json") << R"({"themes": [
        {"id": "everything", "button": "star", "pictures": ["cat", "dog", "apple", "banana"]},
        {"id": "animals", "button": "cat", "pictures": ["cat", "dog"]},
        {"id": "food", "button": "apple", "pictures": ["apple", "banana"]}]})";
    return dir;
}

TEST(StickerMap, APageFillsAsItsPicturesAreFoundAndAFullPageIsCelebratedOnce) {
    auto dir = ThemesFixture(), data = test::MakeTempDir("data");
    {
        // Saves go to data and the themes come from dir. Both outlive this block, so the second
        // engine starts as a restart of the same install.
        test::TestEngine t(data, 800, 480, dir);
        auto& book = StickerBook::Current();
        const auto& pages = StickerBook::Pages();
        ASSERT_EQ(pages.size(), 2u) << "everything is no page of its own";
        EXPECT_EQ(pages[0].id, "animals");
        book.Add("cat");
        book.Add("apple");
        // The apple is on the other page and doesn't count here, which leaves one of two.
        EXPECT_EQ(book.FoundOn(pages[0]), 1);
        EXPECT_FALSE(book.IsFull(pages[0]));

        // Loads the scene afresh on each call, as a child coming back to the map would. The
        // pointer from an earlier call must not be used after it.
        auto open = [&] {
            EXPECT_TRUE(t.engine->LoadScene(SceneNames::STICKER_BOOK));
            t.Frames(3);
            return t.engine->FindObjectOfType<StickerMap>();
        };
        auto* map = open();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->CelebratedPage(), "") << "no page is full";
        EXPECT_EQ(t.engine->FindObjectOfType<Celebration>(), nullptr);

        // Completes animals, while food still has one of its two, so there is just one page to
        // celebrate.
        book.Add("dog");
        EXPECT_TRUE(book.IsFull(pages[0]));
        map = open();
        EXPECT_EQ(map->CelebratedPage(), "animals");
        EXPECT_NE(t.engine->FindObjectOfType<Celebration>(), nullptr);
        EXPECT_EQ(t.backend.CountSounds("victory"), 1);

        map = open();
        EXPECT_EQ(map->CelebratedPage(), "") << "once per page, kept across openings";
        EXPECT_EQ(test::Errors(), 0);
    }
    {
        // And across a restart: the celebrated page is in the save file.
        test::TestEngine t(data, 800, 480, dir);
        EXPECT_EQ(StickerBook::Current().Stickers().size(), 3u);
        // Taking a page marks it as celebrated, so null here means that the mark was read back
        // together with the three stickers.
        EXPECT_EQ(StickerBook::Current().TakePageToCelebrate(), nullptr);
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace pairs
