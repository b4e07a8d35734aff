// The story order of scenes.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "game/ScenesNavigation.h"

using pairs::ScenesNavigation;

namespace {
// A run whose story is the given chapters.
struct Chapters {
    explicit Chapters(std::array<std::vector<std::string>, ScenesNavigation::NUM_CHAPTERS> c) {
        // The member t is built before this body runs, so the story is set with the engine already
        // up.
        ScenesNavigation::storyChapters = std::move(c);
    }
    pairs::test::TestEngine t;
};
}  // namespace

TEST(ScenesNavigation, ThisGameHasNoStorySoEverySceneHasNoNextOrPreviousScene) {
    pairs::test::TestEngine t;
    for (auto& chapter : ScenesNavigation::storyChapters) EXPECT_TRUE(chapter.empty());
    // With no chapter to search, the result is nullopt rather than a menu scene, and the exit
    // falls back to the minigames menu.
    EXPECT_EQ(ScenesNavigation::GetNextSceneForScene("GameMemoryCards"), std::nullopt);
    EXPECT_EQ(ScenesNavigation::GetPrevSceneForScene("GameMemoryCards"), std::nullopt);
    EXPECT_EQ(ScenesNavigation::GetExitSceneForScene("GameMemoryCards"), "MinigamesSelection");
}

TEST(ScenesNavigation, TheStoryOrderRunsWithinAChapterAndReturnsToTheChapterSelection) {
    // Chapters count from 0. "Shared" stands in 2 and 3 to pin down the lookup by name: chapter 2
    // wins, where it comes last, so its previous scene is C1 and its next is the chapter
    // selection, not D2.
    Chapters story({{{"A1", "A2", "A3"}, {}, {"C1", "Shared"}, {"Shared", "D2"}, {"E1"}}});
    struct Case {
        // In next and prev, nullopt means that no chapter lists the scene; running off either end
        // of a chapter gives "ChaptersSelection" instead.
        const char* scene;
        std::optional<std::string> next, prev;
        const char* exit;
    } cases[] = {
        {"A1", "A2", "ChaptersSelection", "ChaptersSelection"},
        {"A2", "A3", "A1", "ChaptersSelection"},
        {"A3", "ChaptersSelection", "A2", "ChaptersSelection"},
        {"E1", "ChaptersSelection", "ChaptersSelection", "ChaptersSelection"},  // first and last at once
        {"Shared", "ChaptersSelection", "C1", "ChaptersSelection"},             // the first chapter that lists it
        {"Elsewhere", std::nullopt, std::nullopt, "MinigamesSelection"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(ScenesNavigation::GetNextSceneForScene(c.scene), c.next);
        EXPECT_EQ(ScenesNavigation::GetPrevSceneForScene(c.scene), c.prev);
        EXPECT_EQ(ScenesNavigation::GetExitSceneForScene(c.scene), c.exit);
    }
    EXPECT_EQ(ScenesNavigation::GetFirstSceneForChapter(0), "A1");
    // This lookup goes by index, so chapter 3 still starts with "Shared" although the name alone
    // leads to chapter 2.
    EXPECT_EQ(ScenesNavigation::GetFirstSceneForChapter(3), "Shared");
    EXPECT_EQ(ScenesNavigation::GetFirstSceneForChapter(1), "") << "an empty chapter";
    // The five chapters above are 0 to 4, so 5 is the first index past them.
    EXPECT_EQ(ScenesNavigation::GetFirstSceneForChapter(5), "") << "out of range";
}
