// A child taps on at one spot while the screens change under the finger. Whatever the next
// screen puts where the finger is must not lead out of the game: a press that began on the
// screen before, or in the new screen's first moments, presses nothing, and no button that
// opens the grown-ups' gate lies under a button that leads to its screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Prefs.h"
#include "services/ParentalGate.h"

namespace pairs {
namespace {

using platform::Rect;
using test::Middle;
using test::TestEngine;

struct Size {
    int w, h;
};

// A fresh first-time player on a phone (no window-size screen), on `scene`, past its first
// moments.
void Start(TestEngine& t, const std::string& scene) {
    t.backend.platform = platform::RuntimePlatform::Android;
    t.engine->prefs().SetInt("has_set_language", 1);
    ASSERT_TRUE(t.engine->LoadScene(scene));
    t.Run(0.5f);
}

std::vector<Rect> Buttons(TestEngine& t) {
    std::vector<Rect> out;
    for (const auto& c : t.engine->gui().controlsDrawn()) out.push_back(c.rect);
    return out;
}

struct Where {
    std::string scene;  // the scene a button led to ("" when none)
    bool gate = false;  // it opened the grown-ups' gate
};

// Taps the screen's button `index` up to `taps` times (a story's next button leads on only
// at its last page) and says where that led.
Where Follow(const Size& size, const std::string& scene, size_t index, int taps) {
    TestEngine t({}, size.w, size.h);
    Start(t, scene);
    const auto first = Buttons(t);
    if (index >= first.size()) return {};
    const Rect button = first[index];
    for (int k = 0; k < taps; ++k) {
        // Tapped again only while the same button is there.
        const auto now = Buttons(t);
        if (std::find(now.begin(), now.end(), button) == now.end()) break;
        t.TapMiddle(button, 2);
        t.Run(0.6f);
        if (ParentalGate::IsShown()) return {"", true};
        if (t.engine->activeSceneName() != scene) return {t.engine->activeSceneName(), false};
    }
    return {};
}

TEST(TapThrough, NoButtonThatLeadsOutLiesUnderTheButtonThatBroughtItsScreen) {
    const Size sizes[] = {{800, 480}, {1280, 800}, {1920, 1080}, {2048, 1536}, {390, 844}};
    const char* scenes[] = {"StartScreen", "Story", "DifficultySelection", "LanguageSetup", "ResolutionSetup", "GameMemoryCards"};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        struct Edge {
            std::string from, to;
            Rect button;
        };
        std::vector<Edge> edges;
        std::vector<std::pair<std::string, Rect>> outward;  // scene, button
        for (const char* scene : scenes) {
            std::vector<Rect> buttons;
            {
                TestEngine t({}, size.w, size.h);
                Start(t, scene);
                buttons = Buttons(t);
            }
            ASSERT_FALSE(buttons.empty()) << scene;
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Where w = Follow(size, scene, i, 6);
                if (w.gate) outward.push_back({scene, buttons[i]});
                else if (!w.scene.empty()) edges.push_back({scene, w.scene, buttons[i]});
            }
        }
        // The roads the tests know of are found: a broken search would pass anything.
        auto hasEdge = [&](const std::string& a, const std::string& b) {
            for (auto& e : edges)
                if (e.from == a && e.to == b) return true;
            return false;
        };
        EXPECT_TRUE(hasEdge("Story", "DifficultySelection"));
        EXPECT_TRUE(hasEdge("StartScreen", "Story"));
        EXPECT_TRUE(hasEdge("GameMemoryCards", "DifficultySelection"));
        EXPECT_GE(outward.size(), 3u) << "more games on two screens, the privacy policy";
        for (const auto& e : edges)
            for (const auto& [scene, out] : outward)
                if (scene == e.to) {
                    EXPECT_FALSE(e.button.Overlaps(out))
                        << e.from << "'s button at (" << e.button.x << ", " << e.button.y << ", " << e.button.width << ", "
                        << e.button.height << ") leads to " << e.to << ", whose button at (" << out.x << ", " << out.y << ", "
                        << out.width << ", " << out.height << ") opens the gate";
                }
    }
}

// The story's last "next" leads to the difficulty screen. A child's finger on it: held on
// through the change of screen, then tapping on at the same spot in quick repeats.
TEST(TapThrough, ATapBegunOnTheStorysLastNextPressesNothingOnTheScreenThatFollows) {
    struct Case {
        const char* what;
        float holdAfterSwitch;  // the press that began on the story ends this long after the change
        int repeats;            // then quick taps at the same spot
    };
    const Case cases[] = {
        {"released just after the change", 0.05f, 0},
        {"released late", 0.8f, 0},
        {"then tapped on quickly", 0.05f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t({}, 1280, 800);
        Start(t, "Story");
        // Next to the last page, by the button on the right of the dialog's bottom.
        auto nextButton = [&] {
            Rect best{};
            for (const Rect& r : Buttons(t))
                if (r.x > best.x) best = r;
            return best;
        };
        for (int page = 0; page < 3; ++page) {
            t.TapMiddle(nextButton());
            t.Run(0.4f);
        }
        ASSERT_EQ(t.engine->activeSceneName(), "Story");
        const Rect last = nextButton();
        t.TapMiddle(last);  // leaves the story
        t.backend.MouseDown(Middle(last));
        for (int i = 0; i < 60 && t.engine->activeSceneName() == "Story"; ++i) t.Frames(1);
        ASSERT_EQ(t.engine->activeSceneName(), "DifficultySelection");
        t.Run(c.holdAfterSwitch);
        t.backend.MouseUp(Middle(last));
        t.Frames(2);
        for (int k = 0; k < c.repeats; ++k) {
            t.TapMiddle(last);
            t.Run(0.08f);
        }
        t.Run(0.5f);
        EXPECT_FALSE(ParentalGate::IsShown());
        EXPECT_EQ(t.engine->activeSceneName(), "DifficultySelection") << "no level was chosen, no screen left";
        EXPECT_TRUE(t.backend.openedUrls().empty());
    }
}

}  // namespace
}  // namespace pairs
