// The menu scenes together: each loads cleanly and the menu music goes on across them.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "audio/PersistentMusicPlayer.h"
#include "menus/GUIDifficultySelection.h"
#include "menus/GUILanguageSetup.h"
#include "menus/GUIResolutionSetup.h"

namespace pairs {
namespace {

using test::MenuEngine;

// The three screens share the menu music: it starts once and goes on from screen to screen.
TEST(MenuScenes, EachScreenLoadsCleanlyAndTheMenuMusicGoesOnAcrossThem) {
    MenuEngine m;
    for (const char* scene : {"DifficultySelection", "LanguageSetup", "ResolutionSetup", "DifficultySelection"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(m.Load(scene));
        m.Frames(1);
        EXPECT_EQ(m.Scene(), scene);
        EXPECT_NE(m.Find<PagedFlowMenu>(), nullptr);
        ASSERT_NE(PersistentMusicPlayer::Instance(), nullptr);
        EXPECT_EQ(m.backend.CountSounds("menu_theme"), 1) << "started once, never restarted";
    }
    EXPECT_EQ(test::Errors(), 0) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back().text);
}

}  // namespace
}  // namespace pairs
