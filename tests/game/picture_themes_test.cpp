// Picture themes: the chosen theme's pictures are the only ones dealt; "everything" deals as
// the game always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "GameScene.h"
#include "game/Picture.h"
#include "game/PictureThemes.h"
#include "platform/Prefs.h"
#include "platform/TypeFields.h"
#include <unistd.h>

using namespace pairs;
using pairs::test::GameFlags;
using pairs::test::GameScene;
using pairs::test::SceneOptions;

namespace {

// Gives the name a theme lists for the card's picture: the prefab's object name without its
// eight-character prefix, so Picture_cat becomes cat. The card's index counts in the scene's full
// prefab list, not in the theme's own.
std::string NameOf(const GameScene& g, const CardMemory* c) {
    int i = c->PictureIndex();
    // A card without a picture has a negative index, which the cast to size_t below would turn
    // into a huge one.
    if (i < 0 || i >= g.game->prefabsPictures.Length()) return "";
    std::string name = g.game->prefabsPictures[size_t(i)]->gameObject().name;
    return name.rfind("Picture_", 0) == 0 ? name.substr(8) : name;
}

SceneOptions Themed(const std::string& theme, int cards = 48, int columns = 8) {
    SceneOptions o = GameScene::WithCounts(cards, columns);
    o.width = 1280;
    o.height = 800;
    // The preference is written before the scene loads, so the first deal already follows it. The
    // theme is captured by value because the function runs after this one has returned. An empty
    // theme writes nothing and leaves the default in force.
    o.beforeLoad = [theme](platform::Engine& e) {
        if (!theme.empty()) e.prefs().SetString(PictureThemes::kPrefKey, theme);
    };
    return o;
}

// Opens every pair with taps, as a child would, once the faces are down.
void PlayRound(GameScene& g) {
    g.Run(2.1f);
    auto cards = g.Cards();
    std::set<const CardMemory*> done;
    for (auto* a : cards) {
        if (done.count(a)) continue;
        for (auto* b : cards)
            if (b != a && !done.count(b) && b->PictureIndex() == a->PictureIndex()) {
                g.TapCard(a);
                g.TapCard(b);
                g.Run(0.1f);
                done.insert(a);
                done.insert(b);
                break;
            }
    }
}

}  // namespace

TEST(PictureThemes, TheFileHasEverythingFirstThenThemesOfTwentyFourOrMore) {
    test::TestEngine t;
    const auto& all = PictureThemes::All();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0].id, PictureThemes::kEverything);
    for (size_t i = 1; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].id);
        EXPECT_GE(all[i].pictures.size(), 24u);
        EXPECT_NE(std::find(all[i].pictures.begin(), all[i].pictures.end(), all[i].button), all[i].pictures.end());
    }
}

TEST(PictureThemes, AChosenThemeDealsOnlyItsPicturesRoundAfterRound) {
    test::TestEngine probe;
    // Leaves out the first entry, which is everything. The list is copied, so it stays valid while
    // each theme below gets a scene with its own engine.
    std::vector<PictureTheme> themes(PictureThemes::All().begin() + 1, PictureThemes::All().end());
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.id);
        GameScene g(Themed(theme.id));
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(g.game->DealtPictures().size(), theme.pictures.size()) << "every picture of the theme is offered";
        std::set<std::string> seen;
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(g.Cards().size(), 48u);
            for (auto* c : g.Cards()) {
                std::string name = NameOf(g, c);
                EXPECT_NE(std::find(theme.pictures.begin(), theme.pictures.end(), name), theme.pictures.end())
                    << name << " dealt in round " << round;
                seen.insert(name);
            }
            if (round == 0) {
                PlayRound(g);  // the first round played to its end by taps
                EXPECT_TRUE(GameFlags::RoundWon(*g.game));
            } else {
                // Later rounds are won directly, since only what is dealt matters there and
                // tapping 24 pairs once is enough.
                GameFlags::Win(*g.game);
            }
            g.Run(2.5f);  // the next round is dealt after the celebration
        }
        // One round of 24 pairs shows 24 names at most, and the set gathers all three rounds. So
        // 24 at the end means that each round dealt the same pictures; a theme with more to draw
        // from could go past it.
        EXPECT_EQ(seen.size(), 24u) << "48 cards show all 24 pictures of the theme";
    }
}

TEST(PictureThemes, EverythingDealsExactlyAsTheGameDidBeforeThemes) {
    // The scene with themes switched off, and the themed scene with the default, with the
    // engine's fixed seed: the same table.
    auto dir = std::filesystem::temp_directory_path() / ("themes-off-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // Returns the names in card order, so comparing two results compares the picture at each place
    // on the table and not just the set of pictures.
    auto deal = [&](const std::string& scene, const std::string& pref) {
        SceneOptions o = Themed(pref, 12, 4);
        o.scene = scene;
        o.extraAssets = dir;
        GameScene g(o);
        std::vector<std::string> names;
        for (auto* c : g.Cards()) names.push_back(NameOf(g, c));
        return std::make_pair(names, g.game->DealtPictures().size());
    };
    // Before themes the scene offered the 28 classic pictures, "everything" now; the scene with
    // themes off keeps only those.
    test::WriteSceneWithFewerPictures(dir / "classic", 28, "ThemesOff");
    {
        // The scene is first written under dir/classic, and the edited copy goes under dir/scenes,
        // where deal() finds it through extraAssets.
        std::ifstream in(dir / "classic" / "scenes" / "ThemesOff.json");
        platform::Json doc = platform::Json::parse(in);
        for (auto& c : doc["objects"][0]["components"])
            if (c["type"] == "GameMemory") c["fields"]["useChosenTheme"] = false;
        std::ofstream(dir / "scenes" / "ThemesOff.json") << doc.dump(1);
    }
    // A theme is chosen on purpose here: with useChosenTheme false it must have no effect, and all
    // 28 pictures are offered.
    auto [plain, offered] = deal("ThemesOff", "animals");
    EXPECT_EQ(offered, 28u);
    struct Case { const char* pref; const char* why; };
    for (Case c : {Case{"", "nothing chosen yet"}, Case{"everything", "chosen"},
                   Case{"dinosaurs", "a theme that is no longer there"}}) {
        SCOPED_TRACE(c.why);
        auto [names, n] = deal("GameMemoryCards", c.pref);
        EXPECT_EQ(names, plain);
        EXPECT_EQ(n, offered);
    }
    std::filesystem::remove_all(dir);
}

TEST(PictureThemes, TheChoiceIsKeptInThePreferencesAndAnUnknownOneIsRefused) {
    test::TestEngine t;
    EXPECT_EQ(PictureThemes::Chosen(), "everything") << "the default";
    PictureThemes::Choose("food");
    EXPECT_EQ(t.engine->prefs().GetString(PictureThemes::kPrefKey), "food");
    EXPECT_EQ(PictureThemes::Chosen(), "food");
    // No such theme exists, so the earlier choice must stand and an error be logged.
    PictureThemes::Choose("dinosaurs");
    EXPECT_EQ(PictureThemes::Chosen(), "food") << "kept";
    EXPECT_GE(test::Errors(), 1);
}

TEST(PictureThemes, ABrokenThemeFileOrAnAbsentPictureDealsEverything) {
    auto dir = std::filesystem::temp_directory_path() / ("themes-broken-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The text breaks off inside the first theme, so it can't be parsed, and the chosen animals
    // can't be looked up.
    std::ofstream(dir / "themes.json") << "{ \"themes\": [ { \"id\": \"everything\"";
    SceneOptions o = Themed("animals", 6, 3);
    o.extraAssets = dir;
    GameScene g(o);
    ASSERT_TRUE(g.loaded);
    EXPECT_EQ(g.game->DealtPictures().size(), 144u) << "every picture the scene offers";
    EXPECT_GE(test::Errors(), 1);

    // A scene that offers none of the theme's pictures (the twelve animals only, toys chosen)
    // deals what it offers, with one error line.
    test::WriteSceneWithFewerPictures(dir / "few", 12, "AnimalsOnly");
    // This scene's extra assets are dir/few, not dir, so the broken themes.json above isn't among
    // them. Toys exist as a theme, but none of its pictures is among the twelve offered.
    SceneOptions few = Themed("toys", 12, 4);
    few.scene = "AnimalsOnly";
    few.extraAssets = dir / "few";
    GameScene h(few);
    ASSERT_TRUE(h.loaded);
    EXPECT_EQ(h.game->DealtPictures().size(), 12u);
    EXPECT_EQ(h.Cards().size(), 12u);
    EXPECT_GE(test::Errors(), 1);
    std::filesystem::remove_all(dir);
}
