// The memory game scene's settings: too few pictures, bad counts and a scene without pictures
// are reported and played around; the pictures offered fit on the card faces.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "GameScene.h"
#include "framework/GameVersion.h"
#include "gui/Popup.h"
#include "game/GamePointer.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

using namespace pairs;
using pairs::test::Middle;
using pairs::test::GameFlags;
using pairs::test::GameScene;
using pairs::test::SceneOptions;
using pairs::test::ShowsItsSide;
using pairs::test::ExpectDealtInPairs;
using platform::KeyCode;
using platform::Log;
using platform::LogLevel;

// Twenty pictures make at most 20 pairs, so the 50 cards asked for come down to 2 * 20 = 40. The
// scene must still load and deal complete pairs.
TEST(GameMemoryScene, TooFewPicturesReduceTheCardsWithOneInformationLine) {
    auto dir = test::WriteSceneWithFewerPictures(test::MakeTempDir("scene"), 20, "GameMemoryTwentyPictures");
    {
        SceneOptions o;
        o.cards = 50;
        o.columns = 10;
        o.scene = "GameMemoryTwentyPictures";
        o.extraAssets = dir;
        GameScene g(o);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(g.Cards().size(), 40u);
        EXPECT_EQ(GameMemory::numCards, 40) << "the class-wide count keeps the reduced value";
        EXPECT_EQ(Log::CountContaining("There can only be twice as many cards in Memory game as there are pictures! "
                                       "Number of cards was reduced accordingly",
                                       LogLevel::Info),
                  1);
        EXPECT_EQ(test::Errors(), 0);
        ExpectDealtInPairs(g);
    }
    // The scene is destroyed at the end of the inner block, so the folder is removed only once the
    // scene no longer uses it.
    std::filesystem::remove_all(dir);
}

TEST(GameMemoryScene, AnOddNumberOfCardsIsReportedAndLeavesOneCardWithoutAPicture) {
    GameScene g(7, 3);
    EXPECT_EQ(test::ErrorsWith("Num cards must be even for memory game!"), 1);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 7u);
    // A negative picture index marks a card without a picture. Seven cards hold three pairs, 3 * 2
    // = 6, and the seventh is the one counted here; it still has to show its side like the others.
    int without = 0;
    for (auto* c : cards) {
        without += c->PictureIndex() < 0;
        EXPECT_TRUE(ShowsItsSide(c));
    }
    EXPECT_EQ(without, 1);
}

TEST(GameMemoryScene, BadCountsAreReportedAndLeaveAnEmptyTable) {
    struct Case {
        int cards, columns;
        const char* field;
    } cases[] = {{6, 0, "numColumns is 0"}, {0, 3, "numCards is 0"}, {-4, 2, "numCards is -4"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        GameScene g(c.cards, c.columns);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(test::ErrorsWith(c.field), 1);
        EXPECT_TRUE(g.Cards().empty());
        g.Run(2.5f);  // and the game goes on
    }
}

TEST(GameMemoryScene, TheSceneOffersEveryCardPictureSizedToFitOnTheFace) {
    std::vector<std::string> listed;
    std::ifstream list(std::string(PAIRS_SOURCE_DIR) + "/tools/pictures/pictures.txt");
    // The picture's name is the text before the first space. A line without a space is taken
    // whole, since find() then gives npos; blank lines and those starting with # are skipped.
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') listed.push_back(line.substr(0, line.find(' ')));
    ASSERT_GE(listed.size(), 24u) << "enough pictures for 48 cards";

    GameScene g;
    const auto& pics = g.game->prefabsPictures;
    // The sizes must agree before the loop indexes pics by the list's positions. The order is
    // checked too: prefab i has to carry the name of entry i in the list.
    ASSERT_EQ(pics.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        ASSERT_TRUE(pics[i]);
        EXPECT_EQ(pics[i]->gameObject().name, "Picture_" + listed[i]);
        ASSERT_EQ(pics[i]->sprites.size(), 1u);
        const platform::Sprite* s = pics[i]->sprites[0].Get();
        ASSERT_TRUE(s && s->texture);
        EXPECT_EQ(s->texture->path, "textures/pictures/" + listed[i] + ".svg");
        EXPECT_LT(s->size.x, 0.5f);
        EXPECT_LT(s->size.y, 0.7f);
    }
}

TEST(GameMemoryScene, ASceneThatLeavesOutThePicturesIsReported) {
    auto dir = test::MakeTempDir("nopictures");
    {
        std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/GameMemoryCards.json");
        platform::Json doc = platform::Json::parse(in);
        // Only the first object is searched, so it must be the one that carries GameMemory. The
        // whole field is erased, not just its array emptied, which gives a scene file that doesn't
        // mention the pictures at all.
        for (auto& c : doc["objects"][0]["components"])
            if (c["type"] == "GameMemory") c["fields"].erase("prefabsPictures");
        std::filesystem::create_directories(dir / "scenes");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the scene is loaded. Its name without .json has to equal o.scene below.
        std::ofstream(dir / "scenes" / "GameMemoryNoPictures.json") << doc.dump(1);
    }
    {
        SceneOptions o;
        o.scene = "GameMemoryNoPictures";
        o.extraAssets = dir;
        GameScene g(o);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(test::ErrorsWith("prefabsPictures array empty in GameMemory on object"), 1);
        EXPECT_TRUE(g.Cards().empty());
        g.Run(2.5f);  // and the game goes on
    }
    std::filesystem::remove_all(dir);
}
