// The scene list is the only place code names a scene: every name on it must load, and a scene
// file added to the game without a line on the list is caught here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TestEngine.h"
#include "framework/SceneNames.h"

namespace pairs {
namespace {

TEST(SceneNames, EveryListedSceneLoadsWithoutAnError) {
    for (const char* name : SceneNames::ALL) {
        SCOPED_TRACE(name);
        test::TestEngine t;
        ASSERT_TRUE(t.engine->SceneExists(name));
        ASSERT_TRUE(t.engine->LoadScene(name));
        EXPECT_EQ(t.engine->activeSceneName(), name);
        // Its components' set-up and first frames: a scene whose objects miss a setting or a
        // template says so in the log.
        t.Run(0.5f);
        EXPECT_EQ(test::Errors(), 0) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back().text);
    }
}

TEST(SceneNames, TheListNamesEverySceneFileOnce) {
    std::set<std::string> listed;
    for (const char* name : SceneNames::ALL) EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PAIRS_ASSETS_DIR) / "scenes"))
        if (entry.path().extension() == ".json") files.insert(entry.path().stem().string());
    EXPECT_EQ(files, listed);
}

}  // namespace
}  // namespace pairs
