// A second engine in one process is a new run of the game: every class-wide value that the
// first run changed starts again where the program starts it.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "audio/MyAudioSettings.h"
#include "game/Game.h"
#include "game/GameMemory.h"
#include "game/ScenesNavigation.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "menus/GUIStartScreen.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Ads.h"
#include "services/ConfigLoader.h"
#include "services/ParentalGate.h"
#include "services/WebLinks.h"

namespace pairs::test {
namespace {

using platform::ads::MobileAds;
using platform::ads::TagForChildDirectedTreatment;

// Compares the class-wide state of two engines started one after the other in the same process.
// Take copies that state into a plain value, so it outlives the engine it was read from. The test
// takes one copy from an untouched first run, changes the state, ends that run and takes a second
// copy under a new engine. A new class-wide value is covered only once it has a field here, a line
// in Take, a change in the first run and a check at the end.
struct Snapshot {
    int numCards, numColumns;
    bool wasClickOnGUI, autoSwitch, magnetic, gateEnabled, shadedLabels, shadedHeaders;
    bool setResolution, importedPrefs;
    std::string mail, website, android, ios, mac;
    bool chaptersEmpty;
    bool configLoading, configLoaded, configTextEmpty, configListenersEmpty;
    bool musicOn, soundOn, fontsInitialized;
    float scale;
    platform::Rect popupBg;
    TagForChildDirectedTreatment adsTag;

    static Snapshot Take() {
        Snapshot s;
        s.numCards = GameMemory::numCards;
        s.numColumns = GameMemory::numColumns;
        s.wasClickOnGUI = Game::wasClickOnGUI;
        s.autoSwitch = Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY;
        s.magnetic = PagedFlowMenu::IS_MAGNETIC;
        s.gateEnabled = ParentalGate::IS_ENABLED;
        s.shadedLabels = GUIUtils::USE_SHADED_LABELS;
        s.shadedHeaders = GUIUtils::USE_SHADED_HEADERS;
        s.setResolution = GUIStartScreen::hasAlreadySetResolution;
        s.importedPrefs = GUIStartScreen::hasImportedPrefs;
        s.mail = WebLinks::FEEDBACK_EMAIL;
        s.website = WebLinks::WEBSITE;
        s.android = WebLinks::ANDROID_MORE_GAMES;
        s.ios = WebLinks::IOS_MORE_GAMES;
        s.mac = WebLinks::MAC_MORE_GAMES;
        // Starts true and turns false at the first chapter found non-empty, so one leftover
        // chapter is enough to fail the check.
        s.chaptersEmpty = true;
        for (auto& c : ScenesNavigation::storyChapters) s.chaptersEmpty = s.chaptersEmpty && c.empty();
        s.configLoading = ConfigLoader::isLoading;
        s.configLoaded = ConfigLoader::hasLoaded;
        s.configTextEmpty = ConfigLoader::configText.empty();
        // Both events must be empty: a listener kept from the first run would be called during the
        // second.
        s.configListenersEmpty = ConfigLoader::OnConfigLoadedEvent.empty() && ConfigLoader::OnConfigLoadFailedEvent.empty();
        s.fontsInitialized = GUIUtils::AreFontsInitialized();
        s.adsTag = MobileAds::GetRequestConfiguration().tagForChildDirectedTreatment;
        // These read the run's own screen and store, so they come last.
        s.musicOn = MyAudioSettings::IsMusicOn();
        s.soundOn = MyAudioSettings::IsSoundOn();
        s.scale = GUIScale::Scale();
        s.popupBg = Popup::RectBg();
        return s;
    }
};

// Most values are compared with the first run's start instead of fixed literals, so a changed
// default needs no edit here. The two runs must not overlap, hence the inner block that ends the
// first engine before the second is built.
TEST(SecondRun, StartsWithEveryClassWideValueWhereTheProgramStartsIt) {
    Snapshot fresh;
    {
        TestEngine first({}, 800, 480);
        // Has to precede the changes below, as it is the reference for the second run.
        fresh = Snapshot::Take();
        // Everything the first run can change, changed.
        GameMemory::numCards = 20;
        GameMemory::numColumns = 5;
        Game::wasClickOnGUI = true;
        // Negated instead of set to a fixed value, so it differs from the start whichever way the
        // default points.
        Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY = !fresh.autoSwitch;
        PagedFlowMenu::IS_MAGNETIC = !fresh.magnetic;
        ParentalGate::IS_ENABLED = !fresh.gateEnabled;
        GUIUtils::USE_SHADED_LABELS = !fresh.shadedLabels;
        GUIUtils::USE_SHADED_HEADERS = !fresh.shadedHeaders;
        GUIStartScreen::hasAlreadySetResolution = true;
        GUIStartScreen::hasImportedPrefs = true;
        WebLinks::FEEDBACK_EMAIL = WebLinks::WEBSITE = WebLinks::ANDROID_MORE_GAMES = WebLinks::IOS_MORE_GAMES =
            WebLinks::MAC_MORE_GAMES = "https://changed.example/";
        // One filled chapter is enough, because the snapshot asks whether all of them are empty.
        ScenesNavigation::storyChapters[0] = {"A1"};
        ConfigLoader::isLoading = ConfigLoader::hasLoaded = true;
        ConfigLoader::configText = "WEBSITE = \"x\"";
        ConfigLoader::OnConfigLoadedEvent.AddForGood([] {});
        ConfigLoader::OnConfigLoadFailedEvent.AddForGood([] {});
        MobileAds::SetRequestConfiguration({TagForChildDirectedTreatment::True});
        // The switches belong to the run's store, so the second run must read them as on from its
        // own, empty one.
        MyAudioSettings::SetMusicOn(false);
        MyAudioSettings::SetSoundOn(false);
        GUIUtils::InitializeFonts();
        // Without this, a font set-up that did nothing would let the comparison at the end pass
        // without testing anything.
        ASSERT_TRUE(GUIUtils::AreFontsInitialized());
    }
    // Same screen, a new data folder: nothing carries over from the first run.
    TestEngine second({}, 480, 320);
    Snapshot again = Snapshot::Take();
    EXPECT_EQ(again.numCards, fresh.numCards);
    EXPECT_EQ(again.numColumns, fresh.numColumns);
    EXPECT_EQ(again.wasClickOnGUI, fresh.wasClickOnGUI);
    EXPECT_EQ(again.autoSwitch, fresh.autoSwitch);
    EXPECT_EQ(again.magnetic, fresh.magnetic);
    EXPECT_EQ(again.gateEnabled, fresh.gateEnabled);
    EXPECT_EQ(again.shadedLabels, fresh.shadedLabels);
    EXPECT_EQ(again.shadedHeaders, fresh.shadedHeaders);
    EXPECT_EQ(again.setResolution, fresh.setResolution);
    EXPECT_EQ(again.importedPrefs, fresh.importedPrefs);
    EXPECT_EQ(again.mail, fresh.mail);
    EXPECT_EQ(again.website, fresh.website);
    EXPECT_EQ(again.android, fresh.android);
    EXPECT_EQ(again.ios, fresh.ios);
    EXPECT_EQ(again.mac, fresh.mac);
    // Checked against empty outright, not against the first run, so something already filled at
    // the first start cannot pass as normal.
    EXPECT_TRUE(again.chaptersEmpty);
    EXPECT_EQ(again.configLoading, fresh.configLoading);
    EXPECT_EQ(again.configLoaded, fresh.configLoaded);
    EXPECT_TRUE(again.configTextEmpty);
    EXPECT_TRUE(again.configListenersEmpty);
    EXPECT_EQ(again.adsTag, fresh.adsTag);
    EXPECT_EQ(again.fontsInitialized, fresh.fontsInitialized);
    EXPECT_TRUE(again.musicOn) << "the new store has no switches: on";
    EXPECT_TRUE(again.soundOn);
    // The new screen is measured afresh, not the first run's 800 x 480.
    EXPECT_FLOAT_EQ(fresh.scale, 1.5f);
    // The screen heights 480 and 320 differ by the same factor of 1.5 as the two scales. A scale
    // remembered from the first run would still read 1.5.
    EXPECT_FLOAT_EQ(again.scale, 1.0f);
    // The popup's rectangle follows the screen too, so here an equal value would be the sign of a
    // stale one.
    EXPECT_NE(again.popupBg, fresh.popupBg);
}

}  // namespace
}  // namespace pairs::test
