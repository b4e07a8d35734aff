#pragma once
// The story order of scenes.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pairs {

// The story order of scenes: chapters, each an ordered list of scene names. Games ask it
// where to go after a won round or on the back key. This game has no story, so every
// chapter is empty and the memory game deals its next round in place.
class ScenesNavigation {
public:
    static constexpr const char* CHAPTERS_SELECTION = "ChaptersSelection";
    static constexpr const char* MINIGAMES_SELECTION = "MinigamesSelection";
    static constexpr int NUM_CHAPTERS = 5;

    static std::array<std::vector<std::string>, NUM_CHAPTERS> storyChapters;

    // The scene after `scene` in the first chapter that lists it ("ChaptersSelection" after
    // the chapter's last); none when no chapter lists it.
    static std::optional<std::string> GetNextSceneForScene(const std::string& scene);
    // The same backwards ("ChaptersSelection" before the chapter's first).
    static std::optional<std::string> GetPrevSceneForScene(const std::string& scene);
    static std::string GetExitSceneForScene(const std::string& scene);
    // Empty for an empty chapter or a chapter number out of range.
    static std::string GetFirstSceneForChapter(int chapter);

private:
    static bool IsStoryScene(const std::string& scene);
};

}  // namespace pairs
