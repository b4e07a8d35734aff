// The sticker book: one sticker per picture, kept across runs, and damaged or later files read
// safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "GameScene.h"
#include "TestEngine.h"
#include "game/PictureThemes.h"
#include "game/StickerBook.h"
#include "platform/Prefs.h"
#include "platform/Files.h"
#include "platform/TypeFields.h"
#include "platform/Xml.h"
#include "utils/XMLSerialization.h"

using namespace pairs;
using namespace pairs::test;
namespace fs = std::filesystem;

namespace {

std::string PictureOf(const CardMemory* c, const GameMemory& g) {
    return StickerBook::PictureId(g.prefabsPictures[size_t(c->PictureIndex())]->gameObject().name);
}

fs::path BookFile() { return XMLSerialization::PersistentPath(StickerBook::kFileName); }

std::set<std::string> Saves() {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(platform::Files::PersistentDataPath())) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Three pictures only, so that every round deals the same three and a pair comes back.
TEST(StickerBook, ANewPairAddsOneStickerAndTheSamePairInALaterRoundAddsNone) {
    auto dir = WriteSceneWithFewerPictures(MakeTempDir("scene"), 3, "GameMemoryThreePictures");
    {
        SceneOptions o;
        o.scene = "GameMemoryThreePictures";
        o.extraAssets = dir;
        GameScene g(o);
        ASSERT_TRUE(g.loaded);
        g.Run(2.1f);  // the faces shown at the start
        CardMemory* a = g.Cards()[0];
        const std::string first = PictureOf(a, *g.game);
        g.TapCard(a);
        g.TapCard(g.MatchOf(a));
        ASSERT_EQ(g.CorrectSounds(), 1);
        auto& book = StickerBook::Current();
        ASSERT_EQ(book.Stickers().size(), 1u);
        EXPECT_EQ(book.Stickers()[0].picture, first);
        EXPECT_TRUE(StickerMapLayout::IsStickerTile(book.Stickers()[0].tile));
        const int place = book.Stickers()[0].tile;

        GameFlags::Win(*g.game);
        g.Run(4.2f);  // the next round dealt and its faces shown
        CardMemory* again = nullptr;
        for (auto* c : g.Cards())
            if (PictureOf(c, *g.game) == first) again = c;
        ASSERT_TRUE(again);
        g.TapCard(again);
        g.TapCard(g.MatchOf(again));
        ASSERT_EQ(g.CorrectSounds(), 2);
        EXPECT_EQ(book.Stickers().size(), 1u) << "a picture already in the book adds nothing";
        EXPECT_EQ(book.Stickers()[0].tile, place) << "its place is kept";

        CardMemory* other = nullptr;
        for (auto* c : g.Cards())
            if (PictureOf(c, *g.game) != first) other = c;
        g.TapCard(other);
        g.TapCard(g.MatchOf(other));
        ASSERT_EQ(book.Stickers().size(), 2u);
        EXPECT_NE(book.Stickers()[1].tile, place) << "a free tile is taken while there is one";
        EXPECT_EQ(book.Newest()->picture, PictureOf(other, *g.game));
        EXPECT_EQ(Errors(), 0);
    }
    fs::remove_all(dir);
}

TEST(StickerBook, TheBookAndItsPlacesSurviveARestart) {
    auto data = MakeTempDir("data");
    std::vector<Sticker> before;
    {
        TestEngine t(data);
        auto& book = StickerBook::Current();
        EXPECT_TRUE(book.Stickers().empty()) << "no file yet";
        EXPECT_TRUE(book.Add("cat"));
        EXPECT_TRUE(book.Add("dog"));
        EXPECT_FALSE(book.Add("cat"));
        EXPECT_FALSE(book.Add("")) << "no picture, no sticker";
        before = book.Stickers();
    }
    {
        TestEngine t(data);
        EXPECT_EQ(StickerBook::Current().Stickers(), before);
        StickerBook::Current().Reset();
        EXPECT_FALSE(fs::exists(BookFile()));
    }
    {
        TestEngine t(data);
        EXPECT_TRUE(StickerBook::Current().Stickers().empty()) << "a reset book stays empty";
        EXPECT_EQ(Errors(), 0);
    }
    fs::remove_all(data);
}

// What a file on the disk may hold after a crash, a full disk or a hand edit.
TEST(StickerBook, ADamagedFileIsKeptAsideWithOneLineAndTheBookStartsEmpty) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "\x01\x02 garbage"},
        {"cut off mid-write", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StickerBook><version>1</version><stickers><Sticker><pic"},
        {"another record", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SaveGame><level>3</level></SaveGame>"},
        {"empty", ""},
        {"a tile that is no number", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StickerBook><version>1</version><stickers><Sticker><picture>cat</picture><tile>north</tile></Sticker></stickers></StickerBook>"},
        {"version 0", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<StickerBook><version>0</version></StickerBook>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        platform::Files::WriteAllText(BookFile(), c.text);
        auto& book = StickerBook::Current();
        EXPECT_TRUE(book.Stickers().empty());
        EXPECT_EQ(ErrorsWith("Sticker book"), 1);
        EXPECT_EQ(Errors(), 1);
        ASSERT_FALSE(book.KeptAsidePath().empty());
        EXPECT_EQ(platform::Files::ReadAllText(book.KeptAsidePath()), c.text) << "kept as it was";
        EXPECT_FALSE(fs::exists(BookFile()));
        // The book goes on, and the next save is a good file.
        EXPECT_TRUE(book.Add("frog"));
        book.Load();
        EXPECT_EQ(book.Stickers().size(), 1u);
        EXPECT_EQ(Saves().size(), 2u) << "the new book and the damaged one";
    }
}

TEST(StickerBook, ASecondDamagedFileDoesNotReplaceTheFirstKeptAside) {
    TestEngine t;
    platform::Files::WriteAllText(BookFile(), "first");
    StickerBook::Current();
    const std::string firstAside = StickerBook::Current().KeptAsidePath();
    platform::Files::WriteAllText(BookFile(), "second");
    StickerBook::Current().Load();
    EXPECT_NE(StickerBook::Current().KeptAsidePath(), firstAside);
    EXPECT_EQ(platform::Files::ReadAllText(firstAside), "first");
    EXPECT_EQ(platform::Files::ReadAllText(StickerBook::Current().KeptAsidePath()), "second");
}

// A file of a later version: the stickers are read, what this version doesn't know is left out;
// a sticker at a tile the map doesn't offer is placed anew, and a picture twice is kept once.
TEST(StickerBook, ALaterVersionsFileIsReadAndOddStickersAreMended) {
    TestEngine t;
    const int grass = StickerMapLayout::StickerTiles()[3];
    const int castle = StickerMapLayout::CastleGateTile() + StickerMapLayout::kColumns;  // above the gate: the castle
    ASSERT_FALSE(StickerMapLayout::IsStickerTile(castle));
    // Written as the save-file writer writes, with fields this version lacks.
    platform::Json later = {{"version", 2},
                            {"shine", 7},
                            {"stickers",
                             {{{"picture", "cat"}, {"tile", grass}, {"size", 2.5}},
                              {{"picture", "dog"}, {"tile", castle}},
                              {{"picture", "cat"}, {"tile", 5}},
                              {{"picture", "owl"}, {"tile", 99999}}}}};
    platform::Files::WriteAllText(BookFile(), platform::Xml::FromJson(later, "StickerBook"));
    auto& book = StickerBook::Current();
    EXPECT_EQ(Errors(), 0) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back().text);
    ASSERT_EQ(book.Stickers().size(), 3u);
    EXPECT_EQ(book.Stickers()[0], (Sticker{"cat", grass}));
    EXPECT_EQ(book.Stickers()[1].picture, "dog");
    EXPECT_EQ(book.Stickers()[2].picture, "owl");
    for (auto& s : book.Stickers()) EXPECT_TRUE(StickerMapLayout::IsStickerTile(s.tile)) << s.picture;
    // The mended places are saved, so they don't move again at the next start.
    auto kept = book.Stickers();
    book.Load();
    EXPECT_EQ(book.Stickers(), kept);
}

TEST(StickerBook, TheMapHasRoomForEveryPictureAndAFullMapStillTakesStickers) {
    TestEngine t;
    auto& book = StickerBook::Current();
    const size_t room = StickerMapLayout::StickerTiles().size();
    EXPECT_GE(room, 150u) << "five themes of 24 pictures and more";
    std::set<int> used;
    for (size_t i = 0; i < room; ++i) {
        ASSERT_TRUE(book.Add("p" + std::to_string(i)));
        used.insert(book.Newest()->tile);
    }
    EXPECT_EQ(used.size(), room) << "no two stickers share a tile while one is free";
    EXPECT_TRUE(book.Add("one more"));
    EXPECT_TRUE(StickerMapLayout::IsStickerTile(book.Newest()->tile));
}

// With the game's own themes file: a whole round of a theme fills that theme's page, so the
// names the book takes from the dealt pictures are the names the themes list.
TEST(StickerBook, ARoundOfATheRealThemeFillsItsPage) {
    SceneOptions o = GameScene::WithCounts(48, 8);
    o.width = 1280;
    o.height = 800;
    o.beforeLoad = [](platform::Engine& e) { e.prefs().SetString(PictureThemes::kPrefKey, "animals"); };
    GameScene g(o);
    ASSERT_TRUE(g.loaded);
    std::vector<std::string> pageIds;
    for (const auto& p : StickerBook::Pages()) pageIds.push_back(p.id);
    EXPECT_EQ(pageIds, (std::vector<std::string>{"animals", "food", "vehicles", "nature", "toys", "home"}));
    const StickerPage* animals = &StickerBook::Pages()[0];
    ASSERT_EQ(animals->pictures.size(), 24u);
    g.Run(2.1f);
    std::set<const CardMemory*> done;
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 48u);
    for (auto* a : cards) {
        if (done.count(a)) continue;
        CardMemory* b = g.MatchOf(a);
        g.TapCard(a);
        g.TapCard(b);
        g.Run(0.1f);
        done.insert(a);
        done.insert(b);
    }
    auto& book = StickerBook::Current();
    EXPECT_EQ(book.Stickers().size(), 24u);
    EXPECT_EQ(book.FoundOn(*animals), 24);
    for (size_t i = 1; i < StickerBook::Pages().size(); ++i) EXPECT_EQ(book.FoundOn(StickerBook::Pages()[i]), 0) << StickerBook::Pages()[i].id;
    const StickerPage* full = book.TakePageToCelebrate();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->id, "animals");
    EXPECT_EQ(Errors(), 0);
}
