#pragma once
// The real memory game scene on the headless backend, played through taps at screen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "effects/Celebration.h"
#include "game/CardMemory.h"
#include "game/Game.h"
#include "game/GameMemory.h"
#include "game/Picture.h"
#include "game/TimerDisplay.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs::test {


// Reads and writes the round flags as the overlay does (through its buttons and dialogs).
struct GameFlags : GameMemory {
    static bool& ShowingExplanation(Game& g) { return g.*(&GameFlags::isShowingGameExplanation); }
    static bool& ShowingInstructions(Game& g) { return g.*(&GameFlags::isShowingInstructionsAtStart); }
    static bool& RoundWon(Game& g) { return g.*(&GameFlags::isRoundWon); }
    // Wins the round as the game itself does (the W key does it only in builds with cheats).
    static void Win(GameMemory& g) { (g.*(&GameFlags::OnRoundWon))(); }
};

// A fresh engine as in TestEngine, with an optional asset folder searched first.
class SceneEngine : public TestEngine {
public:
    SceneEngine(int width, int height, const std::filesystem::path& extraAssets)
        : TestEngine({}, width, height, extraAssets) {}
};

struct SceneOptions {
    int cards = 6, columns = 3;
    int width = 800, height = 480;
    std::string scene = "GameMemoryCards";
    std::filesystem::path extraAssets;
    // Runs after the scene is created and before its first frame.
    std::function<void(GameMemory&)> beforeStart;
    // Runs before the scene loads (a choice kept in the preferences, say).
    std::function<void(platform::Engine&)> beforeLoad;
};

class GameScene {
public:
    explicit GameScene(int cards = 6, int columns = 3) : GameScene(WithCounts(cards, columns)) {}
    explicit GameScene(const SceneOptions& o) : t(o.width, o.height, o.extraAssets) {
        // The level is chosen as the difficulty screen does, in the game's class-wide fields.
        GameMemory::numCards = o.cards;
        GameMemory::numColumns = o.columns;
        if (o.beforeLoad) o.beforeLoad(*t.engine);
        loaded = t.engine->LoadScene(o.scene);
        game = t.engine->FindObjectOfType<GameMemory>();
        if (game && o.beforeStart) o.beforeStart(*game);
        if (loaded) t.Frames(1);  // the first frame deals the first round
    }
    static SceneOptions WithCounts(int cards, int columns) {
        SceneOptions o;
        o.cards = cards;
        o.columns = columns;
        return o;
    }

    std::vector<CardMemory*> Cards() const {
        std::vector<CardMemory*> out;
        if (game)
            for (auto& c : game->Cards()) out.push_back(c.Get());
        return out;
    }
    platform::Camera* Cam() const { return t.engine->FindObjectOfType<platform::Camera>(); }

    // A card's centre in the backend's event pixels (from the top-left, y down).
    platform::Vector2 GuiPointOf(const CardMemory* card) const {
        return Cam()->Projection().WorldToGui(card->transform().position());
    }
    // A tap takes two frames: the press, then the release that becomes the tap.
    void Tap(platform::Vector2 guiPoint) {
        t.backend.Tap(guiPoint);
        t.Frames(2);
    }
    void TapCard(const CardMemory* card) { Tap(GuiPointOf(card)); }
    void Run(float seconds) { t.Run(seconds); }

    CardMemory* MatchOf(const CardMemory* card) const {
        for (auto* c : Cards())
            if (c != card && c->PictureIndex() == card->PictureIndex()) return c;
        return nullptr;
    }
    CardMemory* NonMatchOf(const CardMemory* card) const {
        for (auto* c : Cards())
            if (c != card && c->PictureIndex() != card->PictureIndex()) return c;
        return nullptr;
    }
    int OpenCount() const {
        int n = 0;
        for (auto* c : Cards()) n += c->IsOpen();
        return n;
    }
    int Sounds(const std::string& name) const { return t.backend.CountSounds(name); }
    int CorrectSounds() const {
        int n = 0;
        for (int i = 1; i <= 4; ++i) n += Sounds("correct_" + std::to_string(i));
        return n;
    }
    TimerDisplay* Timer() const { return t.engine->FindObjectOfType<TimerDisplay>(); }
    int Effects() const { return int(t.engine->FindObjectsOfType(platform::TypeOf<Celebration>()).size()); }

    SceneEngine t;
    bool loaded = false;
    GameMemory* game = nullptr;
};

// Which of a card's objects are active matches its side.
inline ::testing::AssertionResult ShowsItsSide(const CardMemory* c) {
    bool open = c->IsOpen();
    bool front = c->frontSprite()->gameObject().activeSelf();
    bool back = c->backSprite()->gameObject().activeSelf();
    bool pic = c->picture() ? c->picture()->gameObject().activeSelf() : open;
    if (front == open && back == !open && pic == open) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "open " << open << ": front " << front << ", back " << back << ", picture " << pic;
}

// Every picture of the round sits on exactly two cards.
inline void ExpectDealtInPairs(const GameScene& g) {
    std::map<int, int> perPicture;
    for (auto* c : g.Cards()) ++perPicture[c->PictureIndex()];
    EXPECT_EQ(perPicture.size(), g.Cards().size() / 2);
    for (auto& [index, n] : perPicture) {
        EXPECT_GE(index, 0);
        EXPECT_EQ(n, 2) << "picture " << index;
    }
}

// Past the faces shown at the start of the first round.
inline void SkipFaceUp(GameScene& g) { g.Run(2.1f); }

// A copy of the real scene with only the first `keepPictures` picture templates, in an
// asset folder of its own (searched before the test data).
inline std::filesystem::path WriteSceneWithFewerPictures(const std::filesystem::path& dir, size_t keepPictures,
                                                          const std::string& name) {
    std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/GameMemoryCards.json");
    platform::Json doc = platform::Json::parse(in);
    for (auto& c : doc["objects"][0]["components"])
        if (c["type"] == "GameMemory") {
            auto& pics = c["fields"]["prefabsPictures"];
            pics.erase(pics.begin() + long(keepPictures), pics.end());
        }
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / (name + ".json")) << doc.dump(1);
    return dir;
}

// A copy of the real scene whose table uses the game's default field (2.2 x 1.9 around
// (0, 0.2, 0)), for checks of the layout rules themselves.
inline std::filesystem::path WriteSceneWithDefaultField(const std::filesystem::path& dir, const std::string& name) {
    std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/GameMemoryCards.json");
    platform::Json doc = platform::Json::parse(in);
    for (auto& c : doc["objects"][0]["components"])
        if (c["type"] == "GameMemory") {
            c["fields"]["fieldMaxWidth"] = 2.2;
            c["fields"]["fieldMaxHeight"] = 1.9;
            c["fields"]["tableCenterPos"] = platform::Json::array({0, 0.2, 0});
            c["fields"]["useFreeScreen"] = false;
        }
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / (name + ".json")) << doc.dump(1);
    return dir;
}

}  // namespace pairs::test
