// The story order of scenes: the next and previous scene of a chapter.
#include "game/ScenesNavigation.h"

#include <algorithm>

#include "platform/PerRun.h"

namespace pairs {

// All chapters start empty, and while they stay so FindInChapters finds no scene.
std::array<std::vector<std::string>, ScenesNavigation::NUM_CHAPTERS> ScenesNavigation::storyChapters =
    platform::PerRunStart(storyChapters, std::array<std::vector<std::string>, NUM_CHAPTERS>{});

namespace {
// First chapter listing the scene, and the scene's position in it.
bool FindInChapters(const std::string& scene, const std::vector<std::string>*& chapter, size_t& index) {
    // Chapters are searched in order, so a scene listed in two belongs to the lower one. On
    // failure chapter and index are left untouched; callers must look at the result before using
    // them. The pointer leads into storyChapters itself and holds only while that is not changed.
    for (auto& c : ScenesNavigation::storyChapters) {
        auto it = std::find(c.begin(), c.end(), scene);
        if (it != c.end()) {
            chapter = &c;
            index = size_t(it - c.begin());
            return true;
        }
    }
    return false;
}
}  // namespace

std::optional<std::string> ScenesNavigation::GetNextSceneForScene(const std::string& scene) {
    const std::vector<std::string>* chapter = nullptr;
    size_t i = 0;
    if (!FindInChapters(scene, chapter, i)) return std::nullopt;
    // In a chapter A, B, C the scene after B is C; for C, i + 1 is 3, the chapter's size, and the
    // selection screen follows.
    if (i + 1 < chapter->size()) return (*chapter)[i + 1];
    return std::string(CHAPTERS_SELECTION);
}

std::optional<std::string> ScenesNavigation::GetPrevSceneForScene(const std::string& scene) {
    const std::vector<std::string>* chapter = nullptr;
    size_t i = 0;
    if (!FindInChapters(scene, chapter, i)) return std::nullopt;
    // The index is unsigned, so it is tested before 1 is taken off; at 0 it would wrap round.
    if (i > 0) return (*chapter)[i - 1];
    return std::string(CHAPTERS_SELECTION);
}

bool ScenesNavigation::IsStoryScene(const std::string& scene) {
    const std::vector<std::string>* chapter = nullptr;
    size_t i = 0;
    return FindInChapters(scene, chapter, i);
}

std::string ScenesNavigation::GetExitSceneForScene(const std::string& scene) {
    return IsStoryScene(scene) ? CHAPTERS_SELECTION : MINIGAMES_SELECTION;
}

std::string ScenesNavigation::GetFirstSceneForChapter(int chapter) {
    // The range is tested before the array is indexed, and the order matters: a negative number
    // turned into size_t would be a huge index.
    if (chapter < 0 || chapter >= NUM_CHAPTERS || storyChapters[size_t(chapter)].empty()) return {};
    return storyChapters[size_t(chapter)].front();
}

}  // namespace pairs
